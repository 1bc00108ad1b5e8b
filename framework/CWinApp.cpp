/*
 * Starts and ends an application around one document template and keeps its recent-file list in a
 * key-value store. ProcessShellCommand and the New command both lead to
 * CSingleDocTemplate::OpenNewDocument, which builds document and frame once and publishes the
 * frame as m_pMainWnd. The order of calls matters: the registry key must be set before
 * LoadStdProfileSettings, and the template added before ProcessShellCommand, or the list stays
 * empty and the start fails. ExitInstance writes the list back before it destroys the windows.
 */
#include "framework/CWinApp.h"

#include <algorithm>

#include "framework/CDocument.h"
#include "framework/CView.h"

namespace {
CWinApp* gApp = nullptr;
const char* const kRecentSection = "Recent File List";

std::string StoreKey(const std::string& company, const std::string& app, const std::string& section,
                     const std::string& entry)
{
    return company + "/" + app + "/" + section + "/" + entry;
}
}  // namespace

CWinApp* AfxGetApp()
{
    return gApp;
}

// ---- settings

std::optional<std::string> CMemoryProfileStore::Read(const std::string& company, const std::string& app,
                                                     const std::string& section, const std::string& entry)
{
    auto it = values.find(StoreKey(company, app, section, entry));
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

void CMemoryProfileStore::Write(const std::string& company, const std::string& app, const std::string& section,
                                const std::string& entry, const std::string& value)
{
    std::string key = StoreKey(company, app, section, entry);
    // Erasing here makes a later Read report nullopt instead of an empty string.
    if (value.empty())
        values.erase(key);
    else
        values[key] = value;
}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty() || size_ <= 0)
        return;
    // Dropping an equal path first turns a repeat into a move to the front: adding c to a, b, c
    // gives c, a, b. The comparison is exact, so another spelling of the same file counts as a new
    // entry.
    std::erase(entries_, path);
    entries_.insert(entries_.begin(), path);
    if (static_cast<int>(entries_.size()) > size_)
        entries_.resize(static_cast<std::size_t>(size_));
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return;
    // Later entries move down by one, so indices taken before the call no longer fit.
    entries_.erase(entries_.begin() + index);
}

void CRecentFileList::ReadList(CProfileStore& store, const std::string& company, const std::string& app)
{
    entries_.clear();
    for (int i = 1; i <= size_; ++i) {
        std::optional<std::string> v = store.Read(company, app, kRecentSection, "File" + std::to_string(i));
        // Gaps and repeats are skipped and the list closes up: with only File1 and File3 stored,
        // File3 becomes entry 1.
        if (v && !v->empty() && std::find(entries_.begin(), entries_.end(), *v) == entries_.end())
            entries_.push_back(*v);
    }
}

void CRecentFileList::WriteList(CProfileStore& store, const std::string& company, const std::string& app) const
{
    // Every slot up to size_ is written, not just the used ones. With size 4 and two entries,
    // File3 and File4 get an empty value, which removes what an earlier, longer list left there.
    for (int i = 1; i <= size_; ++i) {
        std::size_t k = static_cast<std::size_t>(i - 1);
        store.Write(company, app, kRecentSection, "File" + std::to_string(i),
                    k < entries_.size() ? entries_[k] : std::string());
    }
}

// ---- document template

CSingleDocTemplate::CSingleDocTemplate(int resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view)
    : resourceId_(resourceId),
      makeDocument_(std::move(document)),
      makeFrame_(std::move(frame)),
      makeView_(std::move(view))
{}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // The view was created with a plain pointer to the document, so the frame that holds it goes
    // first.
    frame_.reset();
    document_.reset();
}

bool CSingleDocTemplate::OpenNewDocument(CWinApp& app)
{
    if (!document_) {
        std::unique_ptr<CDocument> document = makeDocument_ ? makeDocument_() : nullptr;
        if (!document)
            return false;
        std::unique_ptr<CFrameWnd> frame = makeFrame_ ? makeFrame_() : nullptr;
        if (!frame)
            return false;
        // The context lives on the stack and is valid only during LoadFrame.
        CCreateContext context{document.get(), makeView_};
        if (!frame->LoadFrame(resourceId_, &context))
            return false;
        // Ownership passes to the template only after LoadFrame succeeded. A failure before this
        // point destroys the local frame, then the document, and the next call builds both afresh.
        document_ = std::move(document);
        frame_ = std::move(frame);
        app.m_pMainWnd = frame_.get();
    }
    return document_->OnNewDocument();
}

// ---- application

CWinApp::CWinApp(const char* appName) : appName_(appName ? appName : "")
{
    gApp = this;
}

CWinApp::~CWinApp()
{
    // The windows go while AfxGetApp still returns this object, so their destructors can reach it.
    template_.reset();
    // A later application object may have taken over the pointer; then it is left alone.
    if (gApp == this)
        gApp = nullptr;
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    // Cleared before the frame it points to is destroyed with the template.
    m_pMainWnd = nullptr;
    template_.reset();
    return 0;
}

std::string CWinApp::AppTitle() const
{
    // The title is also part of the settings key. Without a name, the string resources must
    // therefore be installed before the settings are loaded, and stay the same until they are
    // saved.
    return appName_.empty() ? LoadString(AFX_IDS_APP_TITLE) : appName_;
}

void CWinApp::SetRegistryKey(const char* key)
{
    registryKey_ = key ? key : "";
}

void CWinApp::LoadStdProfileSettings(int maxRecentFiles)
{
    recent_ = std::make_unique<CRecentFileList>(maxRecentFiles);
    // Without a registry key there is nowhere to keep the list.
    if (!registryKey_.empty())
        recent_->ReadList(*store_, registryKey_, AppTitle());
}

void CWinApp::SaveStdProfileSettings()
{
    if (recent_ && !registryKey_.empty())
        recent_->WriteList(*store_, registryKey_, AppTitle());
}

void CWinApp::AddDocTemplate(std::unique_ptr<CSingleDocTemplate> docTemplate)
{
    template_ = std::move(docTemplate);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const
{
    // Flags ("-x") are not ours to act on; the first plain argument names a
    // file to open. A leading "/" is a path here, not a flag.
    for (const std::string& arg : args_) {
        if (arg.empty() || arg[0] == '-')
            continue;
        // Only the first plain argument counts: "-v", "/tmp/a", "b" gives "/tmp/a".
        if (info.m_strFileName.empty()) {
            info.m_strFileName = arg;
            info.m_nShellCommand = CCommandLineInfo::FileOpen;
        }
    }
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    (void)info;  // both kinds start with a new document; the application acts on a named file
    if (!template_)
        return false;
    if (!template_->OpenNewDocument(*this)) {
        m_pMainWnd = nullptr;
        return false;
    }
    return m_pMainWnd != nullptr;
}

void CWinApp::OnFileNew()
{
    if (template_)
        template_->OpenNewDocument(*this);
}

bool CWinApp::OnCmdMsg(unsigned id)
{
    // The table comes first, so an application can replace the framework's handling of the
    // commands below.
    if (RunFromTable(id))
        return true;
    if (id == ID_FILE_NEW) {
        OnFileNew();
        return true;
    }
    if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) {
        int index = static_cast<int>(id - ID_FILE_MRU_FIRST);
        // An id in the recent-file range counts as handled even when no entry stands behind it.
        if (recent_ && index < static_cast<int>(recent_->Entries().size()))
            OnOpenRecentFile(index);
        return true;
    }
    return false;
}
