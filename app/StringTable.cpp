/*
 * Lists the program's strings by number: titles, command prompts and status-bar indicators.
 * Qvo1Resources() takes the returned vector into its resource set, so this is built once for the
 * program and not kept here.
 */
#include <vector>

#include "app/AppResources.h"
#include "app/ResourceIds.h"
#include "framework/CFrameWnd.h"

std::vector<StringResource> Qvo1Strings()
{
    // Most command strings hold a full sentence, a line break and a short name; a new command
    // should follow that form.
    std::vector<StringResource> s{
        {IDR_MAINFRAME, "qvo1\n\nQvo1\n\n\nQvo1.Document\nQvo1 Document"},
        {AFX_IDS_APP_TITLE, "qvo1"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        {ID_FILE_OPEN_DXF, "Import DXF File...\nImport DXF File...\n"},
        {ID_FILE_READING_OPTIONS,
         "Choose the reader, layers, tolerance and scale of the next Open DXF\nReading Options"},
        {ID_FILE_SAVE_QVO, "Save the active document with a new name\nSave As"},
        {ID_FILE_SAVE_QVO_PATH, "Save the job with its blocks in the order of the exposure path\nSave in Path Order"},
        {ID_VIEW_FIT, "Show the whole table again\nFit"},
        {ID_HELP_ABOUT_QT, "Show the version of Qt\nAbout Qt"},
        {ID_INDICATOR_IMPORT, ""},
        {ID_EDIT_GLOBAL_OFFSET, "Edit Global Offset\nEdit Global Offset"},
        {ID_EDIT_TABLE_SIZE, "Edit Table Size\nEdit Table Size"},
        {ID_HELP_BASIC, "Display a Basic Help Screen"},
        {ID_APP_ABOUT, "Show the program's version and makers\nAbout"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
        {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
    };
    // Both ends are included, so each number in the recent-file range gets the same prompt,
    // although the menu table names just the first.
    for (unsigned id = ID_FILE_MRU_FIRST; id <= ID_FILE_MRU_LAST; ++id)
        s.push_back({id, "Open this document"});
    return s;
}
