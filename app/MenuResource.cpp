/*
 * Builds the main frame's menu bar as a table of titled menus, each a list of command numbers with
 * their captions. The table is made on the first call and handed out by reference, so
 * Qvo1Resources() can store its address and use it for the rest of the run. The string table is
 * keyed by the same command numbers, so a number changed here must change there too.
 */
#include "app/AppResources.h"
#include "app/ResourceIds.h"
#include "framework/CFrameWnd.h"

const MenuResource& MainMenu()
{
    // An entry with number 0 and a null caption parts two groups, so code that walks the items
    // must expect a null text. The recent-file entry alone sets the third field; its number is the
    // first of the range up to ID_FILE_MRU_LAST that the string table fills.
    static const MenuResource menu{IDR_MAINFRAME,
                                   {
                                       {"&File",
                                        {
                                            {ID_FILE_OPEN_DXF, "&Open DXF...\tCtrl+O"},
                                            {ID_FILE_READING_OPTIONS, "&Reading Options..."},
                                            {ID_FILE_SAVE_QVO, "&Save qvo\tCtrl+S"},
                                            {ID_FILE_SAVE_QVO_PATH, "Save qvo in &Path Order..."},
                                            {0, nullptr},
                                            {ID_FILE_MRU_FIRST, "Recent File", true},
                                            {0, nullptr},
                                            {ID_APP_EXIT, "E&xit\tCtrl+Q"},
                                        }},
                                       {"&Edit",
                                        {
                                            {ID_EDIT_GLOBAL_OFFSET, "Edit Global Offset"},
                                            {ID_EDIT_TABLE_SIZE, "Edit Table Size"},
                                            {ID_EDIT_STARTING_POINT, "Edit Starting Point"},
                                        }},
                                       {"&View",
                                        {
                                            {ID_VIEW_TOOLBAR, "&Toolbar"},
                                            {ID_VIEW_STATUS_BAR, "&Status Bar"},
                                            {0, nullptr},
                                            {ID_VIEW_FIT, "&Fit\tHome"},
                                        }},
                                       {"Zoom", {{ID_SET_ZOOM, "Set Zoom"}}},
                                       {"&Help",
                                        {
                                            {ID_APP_ABOUT, "&About qvo1..."},
                                            {ID_HELP_BASIC, "&Help\tF1"},
                                            {ID_HELP_ABOUT_QT, "About &Qt..."},
                                        }},
                                   }};
    return menu;
}
