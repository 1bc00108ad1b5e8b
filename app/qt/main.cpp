// The desktop program: the application object, then Qt's event loop.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLineText.h"
#include "app/qvo1.h"
#include "framework/qt/QtFrameWindow.h"
#include "framework/qt/QtProfileStore.h"
#include "framework/qt/QtUiHost.h"
#include "platform/Process.h"

// The one application object, built before start-up.
CQvo1App theApp;

int main(int argc, char* argv[])
{
    // Answered before Qt looks for a display.
    const std::string info = InfoOptionText(std::vector<std::string>(argv + 1, argv + argc));
    if (!info.empty()) {
        std::fputs(info.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // A large drawing's import gives its memory back once the blocks stand.
    ReturnLargeAllocations();
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QString::fromStdString(theApp.AppTitle()));

    QtUiHost uiHost;
    QtFrameHost frameHost;
    QtProfileStore profileStore;
    theApp.SetProfileStore(&profileStore);

    // Qt has taken its own options out of argv by now.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    theApp.SetCommandLine(std::move(args));

    if (!theApp.InitInstance()) {
        theApp.ExitInstance();
        return 1;
    }
    const int code = QApplication::exec();
    // Document, frame and view go while their windows can still be destroyed.
    theApp.ExitInstance();
    theApp.SetProfileStore(nullptr);
    return code;
}
