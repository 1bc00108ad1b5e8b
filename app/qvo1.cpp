#include "app/qvo1.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "app/AppResources.h"
#include "app/DrawingFileCheck.h"
#include "app/MainFrm.h"
#include "app/ResourceIds.h"
#include "dialogs/AboutDlg.h"
#include "display/Qvo1View.h"
#include "job/Qvo1Doc.h"
#include "platform/Files.h"

namespace {
const CommandEntry kAppCommands[] = {
    {ID_APP_ABOUT, &CommandThunk<CQvo1App, &CQvo1App::OnAppAbout>},
};
}  // namespace

bool IsDrawingFileName(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".dxf";
}

// No explicit name: the title comes from the string table ("qvo1").
CQvo1App::CQvo1App()
{
    SetAppResources(&Qvo1Resources());
}

std::span<const CommandEntry> CQvo1App::GetCommandTable() const
{
    return kAppCommands;
}

bool CQvo1App::InitInstance()
{
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);

    AddDocTemplate(std::make_unique<CSingleDocTemplate>(IDR_MAINFRAME, &CreateObject<CQvo1Doc, CDocument>,
                                                        &CreateObject<CMainFrame, CFrameWnd>,
                                                        &CreateObject<CQvo1View, CView>));

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return false;

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();

    // Done once the window is up, so the boxes an import may show have it
    // behind them.
    // By its full path: the save proposes the drawing's folder and the
    // recent file opens from any folder later.
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen && IsDrawingFileName(cmdInfo.m_strFileName)) {
        std::error_code ec;
        const std::string full = TextOfPath(AbsolutePath(cmdInfo.m_strFileName, ec));
        static_cast<CMainFrame*>(m_pMainWnd)->OpenDrawing(ec || full.empty() ? cmdInfo.m_strFileName : full);
    }
    return true;
}

void CQvo1App::OnOpenRecentFile(int index)
{
    const std::string path = RecentFileList()->Entries()[static_cast<std::size_t>(index)];
    if (!m_pMainWnd || !IsDrawingFileName(path))
        return;
    std::string reason;
    // An entry whose file is gone (or no longer a drawing) leaves the list.
    const bool readable = CheckDrawingFile(path, reason);
    static_cast<CMainFrame*>(m_pMainWnd)->OpenDrawing(path);
    if (!readable)
        RecentFileList()->Remove(index);
}

void CQvo1App::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}
