// The HEADER section: checked for its frame, its variables skipped.
#include "dxf/DxfReader.h"
#include "dxf/ErrorLog.h"
#include "dxf/SectionHeading.h"
#include "dxf/TokenMatch.h"

int DxfReader::ReadHeader()
{
    DxfToken token;
    const SectionHeading heading = ReadSectionHeading(*this, "HEADER", token);
    if (heading == SectionHeading::NotSection) {
        LOG_PROBLEM(0, "Bad Section");
        return -1;
    }
    if (heading == SectionHeading::ReadFailed)
        return -1;
    if (heading == SectionHeading::OtherName) {
        LOG_PROBLEM(0, "Bad Section");
        return -1;
    }
    // Variables are skipped unread, since their pairs have nonzero codes; the first code 0 ends
    // the loop and has to be the ENDSEC.
    do {
        if (ReadToken(token) != 0)
            return -1;
    } while (token.code != 0);
    if (!TokenIs(token, 0, "ENDSEC")) {
        // The code is 0 here, which ReadToken reads as text, so value.text is the member that was
        // filled.
        LOG_PROBLEM(0, "Bad token <%s>", token.value.text);
        return -1;
    }
    return 0;
}
