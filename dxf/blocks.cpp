// The BLOCKS section: block definitions are not used and are skipped whole.
#include "dxf/DxfReader.h"
#include "dxf/ErrorLog.h"
#include "dxf/SectionHeading.h"
#include "dxf/TokenMatch.h"

int DxfReader::ReadBlocks()
{
    DxfToken token;
    const SectionHeading heading = ReadSectionHeading(*this, "ENTITIES", token);
    if (heading == SectionHeading::NotSection) {
        LOG_PROBLEM(0, "Bad Sectioin Name");
        return -1;
    }
    if (heading == SectionHeading::ReadFailed)
        return -1;
    // Drawings without block definitions may leave the section out; the
    // heading just read then belongs to ENTITIES. Any other name opens the
    // section, whatever it says.
    if (heading == SectionHeading::Read) {
        entitiesHeadingRead_ = true;
        return 0;
    }
    // Block definitions hold code-0 tokens of their own (BLOCK, their
    // entities, ENDBLK): only ENDSEC ends the section.
    while (!TokenIs(token, 0, "ENDSEC")) {
        if (ReadToken(token) != 0)
            return -1;
    }
    return 0;
}
