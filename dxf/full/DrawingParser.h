#pragma once

// The sections of a drawing, from a pair source (ASCII or binary): HEADER
// variables, the block-record handles of TABLES, BLOCKS and ENTITIES; every
// other section skipped. Sections may come in any order and each may be
// missing. Reading stops at a broken pair or the end of the stream; what was
// read before is kept.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "dxf/full/DxfDrawing.h"
#include "dxf/full/EntityKinds.h"
#include "dxf/full/InputBuffer.h"
#include "dxf/full/NameTable.h"
#include "dxf/full/Pair.h"
#include "dxf/full/Reporter.h"

namespace dxf_full {

template <class Source>
class DrawingParser {
public:
    DrawingParser(Source& source, DxfDrawing& drawing, Reporter& reporter)
        : src_(source), d_(drawing), rep_(reporter), names_(drawing.names)
    {}

    // False when the stream does not begin as a DXF drawing (its first pair,
    // comments aside, is not 0 / SECTION).
    bool Run();

    // ASCII sources only: an ENTITIES section with at least threshold bytes
    // of the file left at its start is read in two halves at once (see
    // SplitEntities.h); a negative threshold never splits. outcome, when
    // given, learns whether a split was tried and joined.
    void AllowSplit(std::int64_t threshold, SplitOutcome* outcome)
    {
        splitThreshold_ = threshold;
        splitOutcome_ = outcome;
    }

private:
    enum class Section : std::uint8_t { None, Header, Tables, Blocks, Entities, Other };
    enum class Owner : std::uint8_t { Unknown, Model, Paper };

    // Flags of one entity that decide where it belongs.
    struct EntityFlags {
        bool paper67 = false;
        bool attribsFollow = false;
        Owner owner = Owner::Unknown;
    };

    [[gnu::always_inline]] bool Advance()
    {
        status_ = src_.Next(cur_);
        return status_ == PairStatus::Ok;
    }
    [[gnu::always_inline]] bool Advance(typename Source::Cursor& cursor)
    {
        status_ = src_.Next(cursor, cur_);
        return status_ == PairStatus::Ok;
    }
    std::string_view Word() const { return TrimEnd(cur_.Text()); }
    bool AtZero(std::string_view word) const { return cur_.code == 0 && Word() == word; }
    // Skips the rest of an entity or record: true at the next code-0 pair.
    bool SkipToZero()
    {
        while (Advance())
            if (cur_.code == 0)
                return true;
        return false;
    }
    [[gnu::always_inline]] bool Real(double& value)
    {
        if (src_.Real(cur_, value))
            return true;
        BadValue();
        return false;
    }
    bool Integer(std::int32_t& value)
    {
        if (src_.Integer(cur_, value))
            return true;
        BadValue();
        return false;
    }
    bool Z(RawEntity& e)
    {
        // Nearly every z in a drawing is written "0.0" or "0".
        if constexpr (Source::kTextValues) {
            if (IsPlainZero(cur_.Text()))
                return true;
        }
        double z = 0.0;
        if (!Real(z))
            return false;
        if (z != 0.0)
            e.zNonZero = true;
        return true;
    }
    static bool IsPlainZero(std::string_view text) { return text == "0.0" || text == "0"; }
    [[gnu::noinline]] void BadValue()
    {
        faultLine_ = cur_.line;
        rep_.Error(cur_.line, "Invalid number <%s> for group code %d", Reporter::Shown(cur_.Text()).c_str(), cur_.code);
        status_ = PairStatus::Broken;
    }
    // The current pair is 0 / SECTION or 0 / EOF where ENDSEC belonged.
    bool EndedWithoutEndsec(const char* section);

    bool ReadSection(Section section);
    bool ReadHeader();
    bool ReadTables();
    bool ReadBlocks();
    void ReadBlock();
    bool ReadEntities();
    bool ReadEntityList();
    void ReserveEntities();
    bool SkipSection();

    // The split read of the ENTITIES section (SplitEntities.h).
    struct Half;
    void StartSecondHalf();
    static void ReadSecondHalf(Half& half);
    bool JoinSecondHalf();
    void DropSecondHalf();

    // Entities (DrawingEntities.h). cur_ is the entity's code-0 pair; on
    // true, cur_ is the code-0 pair after it and what is linked to it.
    template <class Entities>
    bool ReadEntity(Kind kind, Entities* out, bool keepPaper, bool& paper);
    // Per kind, so that the loop over an entity's pairs is one switch on
    // the code.
    bool ReadFields(Kind kind, RawEntity& e, EntityFlags& flags, std::size_t vertexMark);
    template <Kind kind>
    bool ReadFieldsOf(RawEntity& e, EntityFlags& flags, std::size_t vertexMark);
    template <Kind kind>
    bool ReadField(RawEntity& e, EntityFlags& flags, std::size_t vertexMark);
    bool ReadVertices(RawEntity& polyline);
    bool SkipAttributes(const RawEntity& insert);
    std::uint32_t Layer0()
    {
        if (!haveLayer0_) {
            layer0_ = names_.Intern("0");
            haveLayer0_ = true;
        }
        return layer0_;
    }
    Owner OwnerOf(std::string_view handle) const
    {
        if (!modelHandle_.empty() && SameShortText(handle, modelHandle_))
            return Owner::Model;
        if (!paperHandle_.empty() && SameShortText(handle, paperHandle_))
            return Owner::Paper;
        return Owner::Unknown;
    }
    void Finish(bool notDxf);
    // The stream stopped inside a section: a fault in the BLOCKS section
    // leaves inserts without their blocks.
    void TruncatedIn(const std::string& section)
    {
        if (status_ == PairStatus::End) {
            rep_.Error(src_.Position(), "The drawing ends inside its %s section", Reporter::Shown(section).c_str());
            truncatedInSection_ = true;
        }
        if (section_ == Section::Blocks || section == "BLOCKS")
            faultInBlocks_ = true;
    }

    Source& src_;
    DxfDrawing& d_;
    Reporter& rep_;
    NameTable names_;
    Pair cur_;
    PairStatus status_ = PairStatus::Ok;
    Section section_ = Section::None;
    bool entitiesEnded_ = false;
    bool faultInBlocks_ = false;
    bool truncatedInSection_ = false;
    bool sawEof_ = false;
    std::int64_t faultLine_ = 0;
    std::uint32_t layer0_ = 0;
    bool haveLayer0_ = false;
    static constexpr std::int64_t kMostReserved = std::int64_t{1} << 22;
    std::string modelHandle_;  // handles of the *Model_Space and *Paper_Space block records
    std::string paperHandle_;

    // Model-space counts of the ENTITIES section: the kinds read by index
    // (kCountedNames), every other name in a map.
    static constexpr std::array<std::string_view, 7> kCountedNames = {"LINE",       "ARC",      "CIRCLE", "TEXT",
                                                                      "LWPOLYLINE", "POLYLINE", "INSERT"};
    static_assert(kCountedNames.size() == static_cast<std::size_t>(Kind::Other));
    static_assert(kCountedNames[static_cast<std::size_t>(Kind::Insert)] == "INSERT");
    std::array<std::int64_t, kCountedNames.size()> kindCounts_{};
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::int64_t, NameHash, std::equal_to<>> otherCounts_;

    // The split read: on the reading thread, the second half under way;
    // in the parser of a second half, where its ENDSEC pair ends.
    std::int64_t splitThreshold_ = -1;
    SplitOutcome* splitOutcome_ = nullptr;
    std::unique_ptr<Half> half_;
    bool secondHalf_ = false;
    const std::atomic<bool>* cancel_ = nullptr;
    std::int64_t endsecEnd_ = -1;
    std::int64_t endsecLines_ = 0;
};

template <class Source>
bool DrawingParser<Source>::Run()
{
    if (!Advance() || !AtZero("SECTION")) {
        if constexpr (!Source::kTextValues) {
            // The sentinel alone says binary DXF: a drawing cut short or
            // broken before its first section, not some other file.
            if (status_ == PairStatus::Ok || status_ == PairStatus::End)
                rep_.Error(src_.Position(), "The binary drawing does not begin with a SECTION");
            truncatedInSection_ = true;
            Finish(false);
            return true;
        }
        Finish(true);
        return false;
    }
    while (status_ == PairStatus::Ok) {
        if (cur_.code != 0) {
            rep_.Repeated(Repeating::StrayPair, cur_.line, "Group code %d outside a section skipped", cur_.code);
            Advance();
            continue;
        }
        if (Word() == "EOF") {
            sawEof_ = true;
            break;
        }
        if (Word() != "SECTION") {
            rep_.Repeated(Repeating::Structure, cur_.line, "%s outside a section skipped",
                          Reporter::Shown(Word()).c_str());
            SkipToZero();
            continue;
        }
        Section section = Section::Other;
        std::string name = "unnamed";
        if (!Advance()) {
            TruncatedIn(name);
            break;
        }
        if (cur_.code == 2) {
            name = Word();
            if (name == "HEADER")
                section = Section::Header;
            else if (name == "TABLES")
                section = Section::Tables;
            else if (name == "BLOCKS")
                section = Section::Blocks;
            else if (name == "ENTITIES")
                section = Section::Entities;
            if (section == Section::Entities)
                d_.sawEntities = true;
            if (!Advance()) {
                TruncatedIn(name);
                break;
            }
        } else {
            rep_.Repeated(Repeating::Structure, cur_.line, "A SECTION without its name (group code 2) skipped");
        }
        section_ = section;
        const bool ended = ReadSection(section);
        if (!ended)
            TruncatedIn(name);
        section_ = Section::None;
    }
    Finish(false);
    return true;
}

template <class Source>
bool DrawingParser<Source>::ReadSection(Section section)
{
    switch (section) {
    case Section::Header:
        return ReadHeader();
    case Section::Tables:
        return ReadTables();
    case Section::Blocks:
        return ReadBlocks();
    case Section::Entities:
        return ReadEntities();
    case Section::None:
    case Section::Other:
        break;
    }
    return SkipSection();
}

template <class Source>
bool DrawingParser<Source>::EndedWithoutEndsec(const char* section)
{
    if (cur_.code != 0 || (Word() != "SECTION" && Word() != "EOF"))
        return false;
    rep_.Repeated(Repeating::Structure, cur_.line, "The %s section ends without ENDSEC", section);
    return true;
}

template <class Source>
bool DrawingParser<Source>::SkipSection()
{
    while (status_ == PairStatus::Ok) {
        if (AtZero("ENDSEC")) {
            Advance();
            return true;
        }
        if (EndedWithoutEndsec("skipped"))
            return true;
        Advance();
    }
    return false;
}

template <class Source>
bool DrawingParser<Source>::ReadHeader()
{
    enum class Variable { Other, AcadVer, CodePage, InsUnits, Measurement } variable = Variable::Other;
    while (status_ == PairStatus::Ok) {
        if (cur_.code == 0) {
            if (Word() == "ENDSEC") {
                Advance();
                return true;
            }
            if (EndedWithoutEndsec("HEADER"))
                return true;
            rep_.Repeated(Repeating::Structure, cur_.line, "%s inside the HEADER section skipped",
                          Reporter::Shown(Word()).c_str());
        } else if (cur_.code == 9) {
            const std::string_view name = Word();
            variable = name == "$ACADVER"       ? Variable::AcadVer
                       : name == "$DWGCODEPAGE" ? Variable::CodePage
                       : name == "$INSUNITS"    ? Variable::InsUnits
                       : name == "$MEASUREMENT" ? Variable::Measurement
                                                : Variable::Other;
        } else if (variable == Variable::AcadVer && cur_.code == 1) {
            d_.acadVersion = TrimEnd(cur_.Text());
        } else if (variable == Variable::CodePage && cur_.code == 3) {
            d_.codePage = TrimEnd(cur_.Text());
        } else if ((variable == Variable::InsUnits || variable == Variable::Measurement) && cur_.code == 70) {
            std::int32_t value = 0;
            if (!Integer(value))
                return false;
            (variable == Variable::InsUnits ? d_.insUnits : d_.measurement) = value;
        }
        Advance();
    }
    return false;
}

// Only the handles of the two layout block records are kept: an entity's
// owner handle, where present, says whether it is in model or paper space.
template <class Source>
bool DrawingParser<Source>::ReadTables()
{
    bool inRecord = false;
    std::string handle, name;
    while (status_ == PairStatus::Ok) {
        if (cur_.code == 0) {
            if (inRecord && !handle.empty()) {
                if (EqualNoCase(name, "*Model_Space"))
                    modelHandle_ = handle;
                else if (EqualNoCase(name, "*Paper_Space"))
                    paperHandle_ = handle;
            }
            inRecord = Word() == "BLOCK_RECORD";
            handle.clear();
            name.clear();
            if (Word() == "ENDSEC") {
                Advance();
                return true;
            }
            if (EndedWithoutEndsec("TABLES"))
                return true;
        } else if (inRecord && cur_.code == 5) {
            handle = cur_.Text();
        } else if (inRecord && cur_.code == 2) {
            name = cur_.Text();
        }
        Advance();
    }
    return false;
}

template <class Source>
bool DrawingParser<Source>::ReadBlocks()
{
    while (status_ == PairStatus::Ok) {
        if (cur_.code != 0) {
            rep_.Repeated(Repeating::StrayPair, cur_.line, "Group code %d outside a block skipped", cur_.code);
            Advance();
            continue;
        }
        const std::string_view word = Word();
        if (word == "ENDSEC") {
            Advance();
            return true;
        }
        if (EndedWithoutEndsec("BLOCKS"))
            return true;
        if (word == "BLOCK") {
            ReadBlock();
            continue;
        }
        rep_.Repeated(Repeating::Structure, cur_.line, "%s outside a block definition skipped",
                      Reporter::Shown(word).c_str());
        SkipToZero();
    }
    return false;
}

template <class Source>
void DrawingParser<Source>::ReadBlock()
{
    BlockDefinition block;
    const std::int64_t line = cur_.line;
    bool named = false, inGroup = false;
    while (Advance() && cur_.code != 0) {
        if (inGroup) {
            inGroup = cur_.code != 102;
            continue;
        }
        switch (cur_.code) {
        case 2:
        case 3:
            // 2 is the name; 3 repeats it, and stands in for a missing 2.
            if (cur_.code == 2 || !named) {
                block.name = names_.Intern(cur_.Text());
                block.paperSpace = StartsWithNoCase(cur_.Text(), "*Paper_Space");
                named = true;
            }
            break;
        case 10:
            if (!Real(block.base.x))
                return;
            break;
        case 20:
            if (!Real(block.base.y))
                return;
            break;
        case 70:
            if (!Integer(block.flags))
                return;
            break;
        case 102:
            inGroup = cur_.size > 0 && cur_.text[0] == '{';
            break;
        default:
            break;
        }
    }
    if (status_ != PairStatus::Ok)
        return;
    if (!named) {
        rep_.Repeated(Repeating::Structure, line, "A BLOCK without a name");
        block.name = names_.Intern("");
    }
    while (status_ == PairStatus::Ok) {
        const std::string_view word = Word();
        if (word == "ENDBLK") {
            SkipToZero();
            break;
        }
        if (word == "BLOCK" || word == "ENDSEC" || word == "SECTION" || word == "EOF") {
            rep_.Repeated(Repeating::Structure, cur_.line, "Block %s ends without ENDBLK",
                          Reporter::Shown(d_.names[block.name]).c_str());
            break;
        }
        bool paper = false;
        if (!ReadEntity(KindOfName(word), &block.entities, true, paper))
            break;
    }
    // Kept also when the stream stopped inside: the read is incomplete then.
    d_.blocks.push_back(std::move(block));
}

template <class Source>
bool DrawingParser<Source>::ReadEntities()
{
    // A second ENTITIES section must end as well.
    entitiesEnded_ = false;
    if constexpr (Source::kTextValues) {
        if (splitThreshold_ >= 0 && !secondHalf_ && d_.modelSpace.empty()) {
            ReserveEntities();
            StartSecondHalf();
        }
    }
    const bool ended = ReadEntityList();
    if constexpr (Source::kTextValues) {
        // Ended before the join: its half is not needed.
        if (half_)
            DropSecondHalf();
    }
    return ended;
}

template <class Source>
void DrawingParser<Source>::ReserveEntities()
{
    if (d_.modelSpace.empty()) {
        // No entity takes fewer than some 40 bytes of the file: room for
        // every entity the rest of the file may hold, so the array is never
        // copied while it grows. Pages never written cost address space
        // only, not memory.
        const std::int64_t rest = src_.StreamSize() - src_.BytePosition();
        if (rest > 0)
            d_.modelSpace.reserve(static_cast<std::size_t>(std::min<std::int64_t>(rest / 40, kMostReserved)));
    }
}

template <class Source>
bool DrawingParser<Source>::ReadEntityList()
{
    ReserveEntities();
    while (status_ == PairStatus::Ok) {
        if (cur_.code != 0) {
            rep_.Repeated(Repeating::StrayPair, cur_.line, "Group code %d outside an entity skipped", cur_.code);
            Advance();
            continue;
        }
        if constexpr (Source::kTextValues) {
            if (half_ && src_.BytePosition() >= half_->joinEnd && JoinSecondHalf()) {
                entitiesEnded_ = true;
                Advance();
                return true;
            }
            if (secondHalf_ && cancel_->load(std::memory_order_relaxed))
                return false;
        }
        const std::string_view word = Word();
        // The name of a kind is none of the structure words.
        const Kind kind = KindOfName(word);
        if (kind == Kind::Other) {
            if (word == "ENDSEC") {
                entitiesEnded_ = true;
                if (secondHalf_) {
                    endsecEnd_ = src_.BytePosition();
                    endsecLines_ = src_.Position();
                    return true;
                }
                Advance();
                return true;
            }
            if (EndedWithoutEndsec("ENTITIES")) {
                entitiesEnded_ = true;
                return true;
            }
        }
        // The counted names are those of the kinds, in their order (MINSERT,
        // of kind Insert too, is counted by name): each kind has one name but
        // Insert, whose other one is longer.
        std::int64_t* counter = nullptr;
        if (kind != Kind::Other &&
            (kind != Kind::Insert || word.size() == kCountedNames[static_cast<std::size_t>(kind)].size()))
            counter = &kindCounts_[static_cast<std::size_t>(kind)];
        if (counter == nullptr) {
            auto found = otherCounts_.find(word);
            if (found == otherCounts_.end())
                found = otherCounts_.emplace(std::string(word), 0).first;
            counter = &found->second;
        }
        bool paper = false;
        if (!ReadEntity(kind, &d_.modelSpace, false, paper))
            return false;
        if (paper)
            ++d_.paperSpaceCount;
        else
            ++*counter;
    }
    return false;
}

template <class Source>
void DrawingParser<Source>::Finish(bool notDxf)
{
    d_.linesRead = src_.Position();
    const bool fault = status_ == PairStatus::Truncated || status_ == PairStatus::Broken || truncatedInSection_;
    if (notDxf) {
        d_.complete = false;
        d_.stopLine = cur_.line;
        return;
    }
    // Without an ENTITIES section only the EOF marker tells a whole drawing
    // from one cut short before its entities.
    if (d_.sawEntities)
        d_.complete = entitiesEnded_ && !faultInBlocks_;
    else
        d_.complete = !fault && sawEof_;
    d_.stopLine = fault && faultLine_ != 0 ? faultLine_ : src_.StopPosition();
    for (std::size_t i = 0; i < kCountedNames.size(); ++i)
        if (kindCounts_[i] > 0)
            d_.modelSpaceCounts[std::string(kCountedNames[i])] += kindCounts_[i];
    std::vector<std::pair<std::string_view, std::int64_t>> skipped;
    for (const auto& [name, count] : otherCounts_)
        if (count > 0)
            skipped.emplace_back(name, count);
    std::sort(skipped.begin(), skipped.end());
    for (const auto& [name, count] : skipped) {
        d_.modelSpaceCounts[std::string(name)] += count;
        if (KindOfName(name) == Kind::Other)
            rep_.Repeated(Repeating::SkippedKind, d_.linesRead, "%lld %s entities of model space skipped",
                          static_cast<long long>(count), Reporter::Shown(name).c_str());
    }
}

}  // namespace dxf_full

#include "dxf/full/DrawingEntities.h"
#include "dxf/full/SplitEntities.h"
