// The pattern every record view follows: a view of one record type, bound at compile time to the type's
// RecordSpec. A view's getters read their field at the view's address plus the field's compiled offset, a
// constant, under one range check of the whole record, or none when a walk over its checked list has it on a
// record (a record running past the data is read field by field, but in such a walk); once stored type
// information has moved a field, every read outside a walk takes the descriptor's offset and checks itself (a
// walk reads the compiled layout only, see ZrbRecordList). List getters re-point a member cursor on the view's
// own store and inline-record getters a member view, so nothing is allocated per record. Field names are checked
// against the layout when compiled. Lifetime: a view does not own its store; it owns its member cursors and
// views. Re-pointed, not copied.
#pragma once

#include "kestrum/zrb/ComposedType.h"
#include "kestrum/zrb/ZrbBoolList.h"
#include "kestrum/zrb/ZrbDynamicHelper.h"
#include "kestrum/zrb/ZrbDynamicList.h"
#include "kestrum/zrb/ZrbFloatList.h"
#include "kestrum/zrb/ZrbIO.h"
#include "kestrum/zrb/ZrbIntList.h"
#include "kestrum/zrb/ZrbObject.h"
#include "kestrum/zrb/ZrbRecordList.h"
#include "kestrum/zrb/ZrbRecordSpec.h"
#include "kestrum/zrb/ZrbStringList.h"
#include "kestrum/zrb/ZrbValue.h"

#include <string>
#include <type_traits>

namespace kestrum {

/// The element type name a cursor class reads ("integer", "dynamic", or the record type's name).
template <class Cursor> struct ZrbCursorElement;
template <> struct ZrbCursorElement<ZrbIntList> {
    static constexpr std::string_view name = "integer";
};
template <> struct ZrbCursorElement<ZrbFloatList> {
    static constexpr std::string_view name = "float";
};
template <> struct ZrbCursorElement<ZrbBoolList> {
    static constexpr std::string_view name = "boolean";
};
template <> struct ZrbCursorElement<ZrbStringList> {
    static constexpr std::string_view name = "string";
};
template <> struct ZrbCursorElement<ZrbDynamicList> {
    static constexpr std::string_view name = "dynamic";
};
template <class T> struct ZrbCursorElement<ZrbRecordList<T>> {
    static constexpr std::string_view name = T::layout.name;
};

template <const RecordSpec& Spec, class Base = ZrbObject> class ZrbRecordView : public Base {
public:
    static constexpr const RecordSpec& layout = Spec;

    explicit ZrbRecordView(ZrbIO* io) : Base(io) {}

    /// The record type of this view class, built from its layout once per process.
    static ComposedType& recordType()
    {
        static ComposedType& type = ComposedType::ofSpec(Spec);
        return type;
    }
    /// This class's record type, whatever record the view points at.
    const ZrbType& getZrbType() const override { return recordType(); }
    /// Has the store allocate a record of this view's full type and points the view at it (a reader
    /// throws "Can't allocate on an ZRB reader").
    void allocateNew() { this->setAddress(this->data_->allocate(this->getZrbType().getSize())); }
    /// The record type's name.
    std::string toString() const override { return std::string(Spec.name); }

protected:
    template <FixedName Name> static consteval int ownIndex()
    {
        constexpr int index = fieldIndex(Spec, Name.view());
        static_assert(index >= 0, "the record type has no such own field");
        return index;
    }
    template <FixedName Name> static consteval const FieldSpec& ownField() { return Spec.fields[ownIndex<Name>()]; }
    /// The field's descriptor: its offset may move at run time (stored type information).
    template <FixedName Name> static const ZrbField& descriptor()
    {
        static const ZrbField& field = *recordType().getFields()[ownIndex<Name>()];
        return field;
    }
    /// The field's address in the viewed record: the compiled offset, a constant, until a reader moves
    /// any compiled field; from then on the descriptor's offset, read at every access.
    template <FixedName Name> int32_t position() const
    {
        constexpr int32_t compiled = fieldOffset(Spec, ownIndex<Name>());
        if (!ComposedType::compiledLayoutMoved()) [[likely]] {
            return this->address_ + compiled;
        }
        return this->address_ + movedOffset<Name>();
    }
    /// The descriptor's offset, out of line. Declared pure: besides reading the offset it may only build
    /// the process-wide record type once, which no caller can observe, so the getters' fast paths keep
    /// the view's and the store's fields in registers across it.
    template <FixedName Name> [[gnu::noinline, gnu::cold, gnu::pure]] static int32_t movedOffset()
    {
        return descriptor<Name>().address;
    }

    /// True when the fields sit at their compiled offsets and the whole record can be read: a walk over its
    /// checked list has the view on it (ZrbObject::listChecked_: then the mark is a constant the compiler
    /// sees, and the getters test nothing), or the layout has not moved and the record lies inside the data.
    /// Every field's bytes then need no check of their own.
    bool fixedInside() const
    {
        return this->listChecked_ ||
               (!ComposedType::compiledLayoutMoved() && this->data_->holds(this->address_, recordSize(Spec)));
    }

    /// Reads a boolean, integer, float, string or dynamic field (a dynamic one as a ZrbValue).
    template <FixedName Name> auto get() const
    {
        constexpr FieldKind kind = ownField<Name>().kind;
        const ZrbIO& io = *this->data_;
        if constexpr (kind != FieldKind::Dynamic) {
            // The common case: compiled layout and the whole record inside the data. The check is the same
            // for every field of the record, so consecutive reads share it; otherwise each read checks itself.
            if (fixedInside()) [[likely]] {
                // One pointer to the record, the same for every field: each read is a load at a constant
                // offset from it.
                constexpr int32_t offset = fieldOffset(Spec, ownIndex<Name>());
                const uint8_t* at = io.inside(this->address_) + offset;
                if constexpr (kind == FieldKind::Boolean) {
                    return *at != 0;
                } else if constexpr (kind == FieldKind::Integer) {
                    return ZrbIO::loadInt(at);
                } else if constexpr (kind == FieldKind::Float) {
                    return ZrbIO::loadFloat(at);
                } else {
                    static_assert(kind == FieldKind::String, "lists and inline records have their own accessors");
                    return io.stringAt(ZrbIO::loadInt(at), this->address_ + offset);
                }
            }
        } else {
            if (fixedInside()) [[likely]] {
                constexpr int32_t offset = fieldOffset(Spec, ownIndex<Name>());
                const uint8_t* at = io.inside(this->address_) + offset;
                return ZrbValue(*this->data_, this->address_ + offset, ZrbIO::loadInt(at), ZrbIO::loadInt(at + 4));
            }
        }
        if constexpr (kind == FieldKind::Boolean) {
            return io.readBool(position<Name>());
        } else if constexpr (kind == FieldKind::Integer) {
            return io.readInt(position<Name>());
        } else if constexpr (kind == FieldKind::Float) {
            return io.readFloat(position<Name>());
        } else if constexpr (kind == FieldKind::String) {
            return io.readString(position<Name>());
        } else {
            static_assert(kind == FieldKind::Dynamic, "lists and inline records have their own accessors");
            return ZrbValue(*this->data_, position<Name>());
        }
    }

    /// Writes a boolean, integer, float, string or dynamic field (a reader throws).
    template <FixedName Name, class Value> void set(const Value& value)
    {
        constexpr FieldKind kind = ownField<Name>().kind;
        ZrbIO& io = *this->data_;
        if constexpr (kind == FieldKind::Boolean) {
            io.writeBool(position<Name>(), value);
        } else if constexpr (kind == FieldKind::Integer) {
            io.writeInt(position<Name>(), value);
        } else if constexpr (kind == FieldKind::Float) {
            io.writeFloat(position<Name>(), value);
        } else if constexpr (kind == FieldKind::String) {
            io.writeString(position<Name>(), value);
        } else {
            static_assert(kind == FieldKind::Dynamic, "lists and inline records have no setter");
            ZrbDynamicHelper::writeDynamic(io, position<Name>(), value);
        }
    }

    /// Re-points the list field's member cursor at the stored list and returns it. The cursor is pointed on the
    /// view's store (the one both were made on), so that a walk through nested lists reads one store.
    template <FixedName Name, class Cursor> Cursor& list(Cursor& cursor)
    {
        static_assert(ownField<Name>().kind == FieldKind::List, "not a list field");
        static_assert(ownField<Name>().element == ZrbCursorElement<Cursor>::name, "cursor of the wrong kind");
        ZrbIO& io = *this->data_;
        if (fixedInside()) [[likely]] {
            constexpr int32_t offset = fieldOffset(Spec, ownIndex<Name>());
            cursor.pointAt(io, ZrbIO::loadInt(io.inside(this->address_) + offset));
        } else {
            cursor.pointAt(io, io.readInt(position<Name>()));
        }
        return cursor;
    }

    /// Allocates a list of `count` elements for the list field, stores its address and returns the cursor.
    template <FixedName Name, class Cursor> Cursor& create(Cursor& cursor, int32_t count)
    {
        static_assert(ownField<Name>().kind == FieldKind::List, "not a list field");
        static_assert(ownField<Name>().element == ZrbCursorElement<Cursor>::name, "cursor of the wrong kind");
        cursor.allocateNew(count);
        this->data_->writeInt(position<Name>(), cursor.getAddress());
        return cursor;
    }

    /// Re-points the inline-record field's member view at the inline record and returns it.
    template <FixedName Name, class View> View& inlineRecord(View& view)
    {
        static_assert(ownField<Name>().kind == FieldKind::Record, "not an inline record field");
        static_assert(ownField<Name>().record == &View::layout, "member view of the wrong record type");
        view.setAddress(position<Name>());
        return view;
    }
};

} // namespace kestrum
