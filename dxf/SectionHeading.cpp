/*
 * Matches a section's two opening tokens in order, stopping at the first failure.
 */
#include "dxf/SectionHeading.h"

#include "dxf/TokenMatch.h"

SectionHeading ReadSectionHeading(DxfReader& reader, const char* name, DxfToken& token)
{
    if (reader.ReadToken(token) != 0)
        return SectionHeading::ReadFailed;
    if (!TokenIs(token, 0, "SECTION"))
        return SectionHeading::NotSection;
    if (reader.ReadToken(token) != 0)
        return SectionHeading::ReadFailed;
    // A mismatch stays consumed, not pushed back; ReadBlocks starts its ENDSEC search with it.
    return TokenIs(token, 2, name) ? SectionHeading::Read : SectionHeading::OtherName;
}
