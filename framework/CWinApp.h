#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/CCmdTarget.h"
#include "framework/CFrameWnd.h"

class CDocument;
class CView;

// Where persistent settings live: company key, application, section, entry.
class CProfileStore {
public:
    virtual ~CProfileStore() = default;
    virtual std::optional<std::string> Read(const std::string& company, const std::string& app,
                                            const std::string& section, const std::string& entry) = 0;
    // An empty value removes the entry.
    virtual void Write(const std::string& company, const std::string& app, const std::string& section,
                       const std::string& entry, const std::string& value) = 0;
};

// Settings kept in memory only (tests, and before a real store is set).
class CMemoryProfileStore : public CProfileStore {
public:
    std::optional<std::string> Read(const std::string& company, const std::string& app, const std::string& section,
                                    const std::string& entry) override;
    void Write(const std::string& company, const std::string& app, const std::string& section, const std::string& entry,
               const std::string& value) override;
    std::map<std::string, std::string> values;  // "company/app/section/entry" -> value
};

// The most recently used files, newest first, at most `size` entries.
// Stored as section "Recent File List", entries "File1" to "File<size>".
class CRecentFileList {
public:
    explicit CRecentFileList(int size) : size_(size) {}
    int Size() const { return size_; }
    const std::vector<std::string>& Entries() const { return entries_; }
    void Add(const std::string& path);
    void Remove(int index);
    void ReadList(CProfileStore& store, const std::string& company, const std::string& app);
    void WriteList(CProfileStore& store, const std::string& company, const std::string& app) const;

private:
    int size_;
    std::vector<std::string> entries_;
};

// What the program was started with.
class CCommandLineInfo {
public:
    enum Shell { FileNew, FileOpen };
    Shell m_nShellCommand = FileNew;
    std::string m_strFileName;
};

class CWinApp;

// Binds one document class, one frame class and one view class under one
// resource number; creates them on the framework's New.
class CSingleDocTemplate : public CObject {
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<std::unique_ptr<CFrameWnd>()>;
    using ViewFactory = std::function<std::unique_ptr<CView>()>;

    CSingleDocTemplate(int resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view);
    ~CSingleDocTemplate() override;

    // The first time: document, frame (with its view) and the document's new
    // step; afterwards only the new step. False when any fails.
    bool OpenNewDocument(CWinApp& app);

    int ResourceId() const { return resourceId_; }
    CDocument* Document() const { return document_.get(); }
    CFrameWnd* Frame() const { return frame_.get(); }

private:
    int resourceId_;
    DocumentFactory makeDocument_;
    FrameFactory makeFrame_;
    ViewFactory makeView_;
    // Declared so that the frame (and its view) go before the document.
    std::unique_ptr<CDocument> document_;
    std::unique_ptr<CFrameWnd> frame_;
};

// The dynamic creation of the run-time class records.
template <class T, class Base>
std::unique_ptr<Base> CreateObject()
{
    return std::make_unique<T>();
}

// The application: start-up, the document template, command routing after
// the frame, and the persistent settings (recent-file list).
class CWinApp : public CCmdTarget {
public:
    // Without a name the title comes from string 57344.
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual bool InitInstance() { return true; }
    // Saves the settings and destroys document, frame and view.
    virtual int ExitInstance();

    void SetRegistryKey(const char* key);
    void LoadStdProfileSettings(int maxRecentFiles);
    void SaveStdProfileSettings();
    void AddDocTemplate(std::unique_ptr<CSingleDocTemplate> docTemplate);
    CSingleDocTemplate* DocTemplate() const { return template_.get(); }

    void SetCommandLine(std::vector<std::string> args) { args_ = std::move(args); }
    void ParseCommandLine(CCommandLineInfo& info) const;
    bool ProcessShellCommand(CCommandLineInfo& info);

    // The framework's New (57600).
    void OnFileNew();
    // A recent-file entry was chosen; the base does nothing.
    virtual void OnOpenRecentFile(int index) { (void)index; }

    // Own table, then the framework's application commands.
    bool OnCmdMsg(unsigned id) override;

    std::string AppTitle() const;
    const std::string& RegistryKey() const { return registryKey_; }
    CRecentFileList* RecentFileList() const { return recent_.get(); }
    void SetProfileStore(CProfileStore* store) { store_ = store ? store : &memoryStore_; }
    CProfileStore& ProfileStore() const { return *store_; }

    CFrameWnd* m_pMainWnd = nullptr;

private:
    std::string appName_;
    std::string registryKey_;
    std::vector<std::string> args_;
    std::unique_ptr<CSingleDocTemplate> template_;
    std::unique_ptr<CRecentFileList> recent_;
    CMemoryProfileStore memoryStore_;
    CProfileStore* store_ = &memoryStore_;
};

// The one application object (null when none exists).
CWinApp* AfxGetApp();
