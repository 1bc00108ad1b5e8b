// The TABLES section: layers, line types and styles are skipped table by table.
#include "dxf/DxfReader.h"
#include "dxf/ErrorLog.h"
#include "dxf/SectionHeading.h"
#include "dxf/TokenMatch.h"

int DxfReader::ReadTables()
{
    DxfToken token;
    const SectionHeading heading = ReadSectionHeading(*this, "TABLES", token);
    if (heading == SectionHeading::NotSection) {
        LOG_PROBLEM(0, "Bad Table Section");
        return -1;
    }
    if (heading == SectionHeading::ReadFailed)
        return -1;
    if (heading == SectionHeading::OtherName) {
        LOG_PROBLEM(0, "Bad Tables SEction");
        return -1;
    }
    // The section's ENDSEC (or anything else that is no table) ends the loop.
    while (ReadTable() == 0) {
    }
    return 0;
}

int DxfReader::ReadTable()
{
    DxfToken token;
    if (ReadToken(token) != 0 || !TokenIs(token, 0, "TABLE"))
        return -1;
    // Table entries start with code 0 too; only ENDTAB closes the table.
    do {
        if (ReadToken(token) != 0)
            return -1;
    } while (!TokenIs(token, 0, "ENDTAB"));
    return 0;
}
