// Writes the desktop icons of qvo1 into a folder (an icons/ tree with
// hicolor/ in it), at build time.
#include <cstdio>
#include <string>

#include "app/AppResources.h"
#include "packaging/IconFiles.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qvo1-make-icons FOLDER\n");
        return 2;
    }
    std::string problem;
    if (!WriteIconTheme(Qvo1Resources(), argv[1], problem)) {
        std::fprintf(stderr, "qvo1-make-icons: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}
