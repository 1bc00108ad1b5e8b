/*
 * Turns the pairs of one entity into a RawEntity and appends it to the caller's list. ReadEntity
 * starts on the entity's opening pair, and on success leaves the current pair on the code 0 that
 * follows, so entities are read one after another. ReadFields picks the loop for the kind, which
 * handles the common codes itself and passes the others to ReadField. Polyline vertices go into
 * one array shared by all entities, each of which keeps an index range, and the vertices of an
 * entity that is not kept are taken off again.
 */
#pragma once

// The entities of the BLOCKS and ENTITIES sections (part of DrawingParser).
// Each kind keeps the codes it needs; every other code is ignored. Codes of
// 102 groups ("{ACAD_REACTORS" ... "}") are skipped whole, and an owner
// handle (330 before the first subclass marker) says model or paper space
// where the drawing's block records name them.

namespace dxf_full {

inline RawKind RawKindOf(Kind kind)
{
    switch (kind) {
    case Kind::Line:
        return RawKind::Line;
    case Kind::Arc:
        return RawKind::Arc;
    case Kind::Circle:
        return RawKind::Circle;
    case Kind::Text:
        return RawKind::Text;
    case Kind::LwPolyline:
        return RawKind::LwPolyline;
    case Kind::Polyline:
        return RawKind::Polyline;
    case Kind::Insert:
        return RawKind::Insert;
    case Kind::Other:
        break;
    }
    return RawKind::Other;
}

// Returns whether the entity was read to its end, not whether it was kept: a null out, kind Other
// or an unwanted paper space entity is still consumed and gives true. False means the pairs ran
// out or a value could not be read.
template <class Source>
template <class Entities>
bool DrawingParser<Source>::ReadEntity(Kind kind, Entities* out, bool keepPaper, bool& paper)
{
    RawEntity e;
    e.kind = RawKindOf(kind);
    // Taken before ReadFields, which moves the current pair on.
    e.line = cur_.line;
    e.layer = Layer0();
    // Vertices from this index on belong to this entity; it serves both the rollback and the range
    // stored below.
    const std::size_t vertexMark = d_.vertices.size();
    EntityFlags flags;
    bool ok = ReadFields(kind, e, flags, vertexMark);
    if (ok && kind == Kind::Polyline)
        ok = ReadVertices(e);
    if (ok && kind == Kind::Insert && flags.attribsFollow)
        ok = SkipAttributes(e);
    // An owner that was recognized outweighs code 67, which counts only while the owner is
    // Unknown.
    paper = flags.owner == Owner::Paper || (flags.owner == Owner::Unknown && flags.paper67);
    e.paperSpace = paper;
    // An entity is whole only once the pair after it has been seen.
    if (!ok || out == nullptr || kind == Kind::Other || (paper && !keepPaper)) {
        // Drops the vertices this entity appended, so that the shared array holds only those of
        // kept entities.
        d_.vertices.resize(vertexMark);
        return ok;
    }
    // With a mark of 12 and 17 vertices now in the array, firstVertex is 12 and vertexCount 5. A
    // polyline without vertices is kept with a count of 0.
    if (kind == Kind::LwPolyline || kind == Kind::Polyline) {
        e.firstVertex = static_cast<std::uint32_t>(vertexMark);
        e.vertexCount = static_cast<std::uint32_t>(d_.vertices.size() - vertexMark);
    }
    out->push_back(e);
    return true;
}

// Turns the runtime kind into a template argument once per entity, so the loop over its pairs need
// not choose by kind for each pair.
template <class Source>
bool DrawingParser<Source>::ReadFields(Kind kind, RawEntity& e, EntityFlags& flags, std::size_t vertexMark)
{
    switch (kind) {
    case Kind::Line:
        return ReadFieldsOf<Kind::Line>(e, flags, vertexMark);
    case Kind::Arc:
        return ReadFieldsOf<Kind::Arc>(e, flags, vertexMark);
    case Kind::Circle:
        return ReadFieldsOf<Kind::Circle>(e, flags, vertexMark);
    case Kind::Text:
        return ReadFieldsOf<Kind::Text>(e, flags, vertexMark);
    case Kind::LwPolyline:
        return ReadFieldsOf<Kind::LwPolyline>(e, flags, vertexMark);
    case Kind::Polyline:
        return ReadFieldsOf<Kind::Polyline>(e, flags, vertexMark);
    case Kind::Insert:
        return ReadFieldsOf<Kind::Insert>(e, flags, vertexMark);
    case Kind::Other:
        break;
    }
    return ReadFieldsOf<Kind::Other>(e, flags, vertexMark);
}

// True only when the loop stops at a code 0, which stays the current pair for the caller. Running
// out of pairs and an unreadable number both give false.
template <class Source>
template <Kind kind>
bool DrawingParser<Source>::ReadFieldsOf(RawEntity& e, EntityFlags& flags, std::size_t vertexMark)
{
    // The source's position is held here for the whole entity (nothing in
    // the loop uses the source but for its pairs and values).
    typename Source::Cursor cursor = src_.Take();
    bool ended = false, inGroup = false, marker = false, ownerSeen = false;
    while (Advance(cursor)) {
        const std::int32_t code = cur_.code;
        // Tested before inGroup, so a 102 group that is never closed ends with its entity instead
        // of swallowing the next one.
        if (code == 0) {
            ended = true;
            break;
        }
        if (inGroup) {
            inGroup = code != 102;
            continue;
        }
        // In this switch, continue goes on to the next pair, while break leads to the break below
        // it and ends the loop with ended still false.
        switch (code) {
        case 8:
            // Entities of kind Other are never stored, so their layer names are not interned.
            if (kind != Kind::Other)
                e.layer = names_.Intern(cur_.Text());
            continue;
        case 67: {
            std::int32_t value = 0;
            if (!Integer(value))
                break;
            flags.paper67 = value != 0;
            continue;
        }
        case 100:
            marker = true;
            continue;
        case 102:
            // The size is tested first because the value may be empty. A stray "}" opens no group.
            inGroup = cur_.size > 0 && cur_.text[0] == '{';
            continue;
        case 330:
            // Only the first such handle counts; a 330 inside a 102 group never gets here.
            if (!marker && !ownerSeen) {
                ownerSeen = true;
                flags.owner = OwnerOf(cur_.Text());
            }
            continue;
        case 210:
            if (!Real(e.extrusionX))
                break;
            continue;
        case 220:
            if (!Real(e.extrusionY))
                break;
            continue;
        case 230:
            if (!Real(e.extrusionZ))
                break;
            continue;
        default:
            if (kind == Kind::Other || ReadField<kind>(e, flags, vertexMark))
                continue;
            break;
        }
        break;  // a value that is no number
    }
    // Every way out of the loop passes here, so the source has its position back before
    // ReadVertices or SkipAttributes reads on.
    src_.Put(cursor);
    return ended;
}

// False only when a needed number cannot be read; codes the kind has no use for give true.
template <class Source>
template <Kind kind>
inline bool DrawingParser<Source>::ReadField(RawEntity& e, EntityFlags& flags, std::size_t vertexMark)
{
    const std::int32_t code = cur_.code;
    switch (kind) {
    case Kind::Line:
        switch (code) {
        case 10:
            return Real(e.a.x);
        case 20:
            return Real(e.a.y);
        case 11:
            return Real(e.b.x);
        case 21:
            return Real(e.b.y);
        case 30:
        case 31:
            return Z(e);
        default:
            return true;
        }
    case Kind::Arc:
    case Kind::Circle:
        switch (code) {
        case 10:
            return Real(e.a.x);
        case 20:
            return Real(e.a.y);
        case 30:
            return Z(e);
        case 40:
            return Real(e.radius);
        case 50:
            // For a circle this is true without looking at the value.
            return kind != Kind::Arc || Real(e.startAngle);
        case 51:
            return kind != Kind::Arc || Real(e.endAngle);
        default:
            return true;
        }
    case Kind::Text:
        switch (code) {
        case 10:
            return Real(e.a.x);
        case 20:
            return Real(e.a.y);
        case 30:
            return Z(e);
        default:
            return true;
        }
    case Kind::LwPolyline:
        // The vertex count (90) is not trusted: vertices are counted as they come.
        switch (code) {
        // Each x opens a new vertex, and the y and bulge after it go to the last one: codes 10,
        // 20, 42, 10, 20 make two vertices, the first with the bulge.
        case 10: {
            RawVertex v;
            if (!Real(v.x))
                return false;
            d_.vertices.push_back(v);
            return true;
        }
        // The size is compared with the mark, not with zero: if both are 12, back() would be
        // vertex 11, which belongs to an earlier entity.
        case 20:
            // A y before any x starts a vertex of its own.
            if (d_.vertices.size() == vertexMark)
                d_.vertices.emplace_back();
            return Real(d_.vertices.back().y);
        // Unlike a y, a bulge before any vertex is dropped and starts none.
        case 42:
            if (d_.vertices.size() == vertexMark)
                return true;
            return Real(d_.vertices.back().bulge);
        case 38:
            return Z(e);
        case 70:
            return Integer(e.polylineFlags);
        default:
            return true;
        }
    // The header's own 10 and 20 are ignored; the points come from the VERTEX entities in
    // ReadVertices.
    case Kind::Polyline:
        switch (code) {
        case 30:
            return Z(e);
        case 70:
            return Integer(e.polylineFlags);
        default:
            return true;
        }
    case Kind::Insert:
        switch (code) {
        case 2:
            e.name = names_.Intern(cur_.Text());
            return true;
        case 10:
            return Real(e.a.x);
        case 20:
            return Real(e.a.y);
        case 30:
            return Z(e);
        case 41:
            return Real(e.scaleX);
        case 42:
            return Real(e.scaleY);
        case 50:
            return Real(e.rotation);
        case 44:
            return Real(e.columnSpacing);
        case 45:
            return Real(e.rowSpacing);
        case 66: {
            std::int32_t follow = 0;
            if (!Integer(follow))
                return false;
            flags.attribsFollow = follow != 0;
            return true;
        }
        // Code 70 sets the columns and 71 the rows: 0 or -3 becomes 1, and 4 stays 4.
        case 70:
        case 71: {
            std::int32_t count = 0;
            if (!Integer(count))
                return false;
            // No columns or rows written means one, as CAD programs read it.
            (code == 70 ? e.columns : e.rows) = count < 1 ? 1 : count;
            return true;
        }
        default:
            return true;
        }
    case Kind::Other:
        break;
    }
    return true;
}

// The VERTEX entities after a POLYLINE, and its SEQEND. Frame control
// points of a spline-fit polyline (vertex flag 16) are not on the curve.
template <class Source>
bool DrawingParser<Source>::ReadVertices(RawEntity& polyline)
{
    // Each round begins on the code 0 of a VERTEX and ends on the next code 0, so a polyline with
    // no vertices skips the loop.
    while (AtZero("VERTEX")) {
        RawVertex v;
        std::int32_t flags = 0;
        bool inGroup = false;
        double z = 0.0;
        while (Advance() && cur_.code != 0) {
            if (inGroup) {
                inGroup = cur_.code != 102;
                continue;
            }
            bool ok = true;
            switch (cur_.code) {
            case 10:
                ok = Real(v.x);
                break;
            case 20:
                ok = Real(v.y);
                break;
            case 30:
                ok = Real(z);
                break;
            case 42:
                ok = Real(v.bulge);
                break;
            case 70:
                ok = Integer(flags);
                break;
            case 102:
                inGroup = cur_.size > 0 && cur_.text[0] == '{';
                break;
            default:
                break;
            }
            if (!ok)
                return false;
        }
        // The inner loop also ends when no further pair could be read; without this test a vertex
        // cut short would be stored as whole.
        if (status_ != PairStatus::Ok)
            return false;
        // The z itself is not kept, only that one was not zero. This comes before the flag test,
        // so frame control points count here too.
        if (z != 0.0)
            polyline.zNonZero = true;
        // A bit test, since flags add up: 17 (16 + 1) is left out, 8 is kept.
        if ((flags & 16) == 0)
            d_.vertices.push_back(v);
    }
    if (AtZero("SEQEND"))
        return SkipToZero();
    // The current pair is already the one that opens the next entity, so the polyline is kept with
    // the vertices read so far.
    rep_.Repeated(Repeating::Structure, polyline.line, "POLYLINE without SEQEND");
    return true;
}

// ATTRIB entities after an INSERT with 66 = 1, and their SEQEND.
template <class Source>
bool DrawingParser<Source>::SkipAttributes(const RawEntity& insert)
{
    // Attributes are consumed here so that the caller does not meet them as entities of their own;
    // nothing of them is stored.
    while (AtZero("ATTRIB"))
        if (!SkipToZero())
            return false;
    if (AtZero("SEQEND"))
        return SkipToZero();
    // As with a polyline, a missing SEQEND is only reported and the insert is kept.
    rep_.Repeated(Repeating::Structure, insert.line, "INSERT with attributes (66 = 1) without SEQEND");
    return true;
}

}  // namespace dxf_full
