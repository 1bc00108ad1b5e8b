// The Debian package of this build: made by CPack into a scratch folder, its
// contents and control fields read with dpkg-deb, unpacked with dpkg -x
// (never installed on the machine running the tests) and run from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/package/Shell.h"
#include "tests/support/WholeFile.h"

namespace {

const std::string kSource = QVO1_SOURCE_DIR;

std::string AfterJobLine(const std::string& job)
{
    const std::size_t end = job.find("\r\n");
    return end == std::string::npos ? std::string() : job.substr(end + 2);
}

TEST(DebPackage, InstallsTheTreeAndRuns)
{
    ScratchFolder scratch;
    const ShellRun made =
        Shell(Quoted(QVO1_CPACK) + " -G DEB --config " + Quoted(std::string(QVO1_BUILD_DIR) + "/CPackConfig.cmake") +
              " -B " + Quoted(scratch.path));
    ASSERT_EQ(made.status, 0) << made.output;
    std::string arch = Shell("dpkg --print-architecture").output;
    if (!arch.empty() && arch.back() == '\n')
        arch.pop_back();
    const std::string deb = scratch / ("qvo1_" QVO1_VERSION "_" + arch + ".deb");
    ASSERT_EQ(Shell("test -f " + Quoted(deb)).status, 0) << made.output;

    // Control fields: the project's version, dependencies from shlibdeps.
    const ShellRun version = Shell("dpkg-deb -f " + Quoted(deb) + " Version");
    EXPECT_EQ(version.output, QVO1_VERSION "\n");
    const ShellRun depends = Shell("dpkg-deb -f " + Quoted(deb) + " Depends");
    EXPECT_NE(depends.output.find("libc6 (>="), std::string::npos) << depends.output;
    EXPECT_NE(depends.output.find("libstdc++6 (>="), std::string::npos) << depends.output;
    if (QVO1_HAVE_GUI) {
        EXPECT_NE(depends.output.find("libqt6widgets6 (>="), std::string::npos) << depends.output;
    }

    // The files are those of `cmake --install` under /usr.
    const std::string root = scratch / "root";
    ASSERT_EQ(Shell("dpkg -x " + Quoted(deb) + " " + Quoted(root)).status, 0);
    const std::vector<std::string> files = FilesUnder(root);
    std::vector<std::string> expected = {"usr/bin/dxf2qvo", "usr/share/doc/qvo1/README.md",
                                         "usr/share/doc/qvo1/copyright", "usr/share/man/man1/dxf2qvo.1.gz",
                                         "usr/share/bash-completion/completions/dxf2qvo"};
    if (QVO1_HAVE_GUI) {
        expected.insert(
            expected.end(),
            {"usr/bin/qvo1", "usr/lib/qvo1/qvo1-png.so", "usr/share/applications/qvo1.desktop",
             "usr/share/icons/hicolor/256x256/apps/qvo1.png", "usr/share/icons/hicolor/scalable/apps/qvo1.svg"});
    }
    for (const std::string& file : expected)
        EXPECT_TRUE(std::binary_search(files.begin(), files.end(), file)) << file;
    const ShellRun listing = Shell("dpkg-deb -c " + Quoted(deb) + " | grep -c '^-'");
    EXPECT_EQ(listing.output, std::to_string(files.size()) + "\n");

    // Stripped binaries that run from the unpacked tree.
    const ShellRun symbols = Shell("file " + Quoted(root + "/usr/bin/dxf2qvo"));
    EXPECT_NE(symbols.output.find(", stripped"), std::string::npos) << symbols.output;
    const std::string output = scratch / "panel.QVO";
    const ShellRun run = Shell(Quoted(root + "/usr/bin/dxf2qvo") + " --log " + Quoted(scratch / "error.txt") + " " +
                               Quoted(kSource + "/examples/panel.dxf") + " " + Quoted(output));
    ASSERT_EQ(run.status, 0) << run.output;
    if (QVO1_HAVE_GUI) {
        // The desktop program loads its libraries and answers without a display.
        const ShellRun qvo1 =
            Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + Quoted(root + "/usr/bin/qvo1") + " --version");
        EXPECT_EQ(qvo1.status, 0) << qvo1.output;
        EXPECT_EQ(qvo1.output, "qvo1 " QVO1_VERSION "\n");
    }
    EXPECT_EQ(AfterJobLine(ReadWhole(output)),
              AfterJobLine(ReadWhole(kSource + "/tests/fixtures/job/golden/panel.QVO")));
}

}  // namespace
