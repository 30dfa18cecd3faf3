/*
 * Fills an object from a parsed JSON value by encoding the value in the serialized layout and
 * letting the object's own transfer read the bytes back. FillObject takes the class's full type
 * tree, has an Encoder write only the given keys and build a partial tree to match, then runs a
 * type-checked read over both, so that fields the source leaves out keep what the object holds.
 * With a cache, a source whose key shape is already known replays recorded steps over the stored
 * partial tree. Bytes and tree must agree in order, size and padding, so both follow the full
 * tree's order.
 */
#include "Tools/ContentCompiler/ContentFill.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/ScriptingSerialization/ScriptFieldQueries.h"
#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TransferFlags.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Writes values as bytes along a type tree, in three modes that differ in what a missing key
// means: Partial leaves it out of tree and bytes, Full writes zeros, and Element copies it from a
// default record. One encoder serves one fill. A failing path does not restore m_Path or m_Depth
// in every method, so a failed encoder is not used again.
class Encoder
{
public:
    // The context, the class name, the byte array and the error string are held by reference or
    // pointer, so they must outlive the encoder.
    Encoder(const ContentFillContext& context, const char* className, ScriptingClassPtr rootClass,
            dynamic_array<uint8_t>& bytes, std::string* error)
        : bytes(bytes), m_Context(context), m_ClassName(className), m_RootClass(rootClass), m_Error(error)
    {
    }

    // The output. Padding is computed from the size of this array, so it must be empty when
    // encoding starts.
    dynamic_array<uint8_t>& bytes;
    // Set while a partial tree is made: its steps are written here.
    ContentTypeTreeCache::Layout* record = nullptr;

    // A known layout's steps over a source of its shape: the same encoding
    // (and the same errors) as the walk that recorded them.
    bool Replay(const TypeTree& full, const ContentTypeTreeCache::Layout& layout, const ContentValue& source)
    {
        // Members are found by position, not by name, so the source must have the same keys in the
        // same order as the one recorded. Take {a: {x: 1, y: 2}} where the tree also has x before
        // y: the steps are x with path 0,0, y with path 0,1, then an align-only step for a and one
        // for the root. Keys need no check here, because FillObject stores a layout only after its
        // recording succeeded. The kinds and ranges of values are still checked by Full.
        for (const ContentTypeTreeCache::Layout::Step& step : layout.steps)
        {
            const TypeTreeIterator node(&full, step.node);
            if (step.alignOnly)
            {
                // Stands for the end of a record that Partial walked key by key. Its padding comes
                // after its last member, and no value step would write it.
                AlignAfter(node);
                continue;
            }
            const ContentValue* member = &source;
            for (uint32_t i = 0; i < step.pathLength; ++i)
                member = &member->members[layout.paths[step.pathStart + i]].second;
            if (!Full(node, member))
                return false;
        }
        return true;
    }

    // A key the class's stored fields lack. A field of the script class that
    // is left out of its stored layout (marked unstored, or of a class not
    // marked serializable) is named as such: "unknown" sends one looking for
    // a typo.
    std::string UnknownKey(const std::string& key) const
    {
        // The look-up is in the root script class, so for objects that are not behaviours the
        // plain message is used.
        if (m_RootClass != nullptr && zelkor_class_get_field_from_name(m_RootClass, key.c_str()) != nullptr)
            return "field \"" + key + "\" of class " + m_ClassName +
                   " is not stored: it is marked unstored or its type is not serializable";
        return "unknown key \"" + key + "\" for class " + m_ClassName;
    }

    // A partial compound: only the given keys, in the tree's order. Without
    // an out tree only the values are encoded (the layout is known).
    bool Partial(TypeTreeIterator node, const ContentValue& value, TypeTree* out, TypeTreeIterator outParent,
                 bool isRoot)
    {
        // Keys are checked first, in source order, then children are written in tree order. A
        // source {b: 1, a: 2} for a tree with a before b is encoded as a, b. The copied nodes are
        // added in the same loop, which keeps the partial tree in step with the bytes.
        TypeTreeIterator copy;
        if (out != nullptr)
        {
            copy = isRoot ? out->Root() : out->AddChild(outParent);
            CopyNode(node, *out, copy);
            // The copied size describes the full set of children and would be wrong for a subset,
            // so it becomes -1. The flag about the children is cleared for the same reason. The
            // node's own MetaAlignAfter stays, since AlignAfter pads by it and the reader sees the
            // same flag.
            out->GetNode(copy.GetIndex()).m_ByteSize = -1;
            out->GetNode(copy.GetIndex()).m_MetaFlag &= ~uint32_t(MetaChildAligns);
        }

        for (const auto& [key, member] : value.members)
        {
            // Reserved keys are passed over at the root only. Inside a nested record the same key
            // is an ordinary field name and must exist there.
            if (isRoot && IsReserved(key))
                continue;
            if (FindChild(node, key).IsNull())
                return Fail(member.line, UnknownKey(key));
        }
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            const ContentValue* member = FindMember(node, child, value);
            if (member == nullptr || (isRoot && IsReserved(child.Name())))
                continue;
            // m_Path holds the member positions from the source down to the current value. Each
            // push has its pop after a successful record or once the step is stored, so siblings
            // start from their parent's path.
            if (record != nullptr)
                m_Path.push_back(MemberIndex(value, member));
            // Only a record given as an object is narrowed to its keys. One given as a list or as
            // null goes to Full with its whole subtree, so null sets all its fields to zero
            // instead of keeping them.
            if (IsRecord(child) && member->kind == ContentValue::Kind::Object)
            {
                if (!Partial(child, *member, out, copy, false))
                    return false;
                if (record != nullptr)
                    m_Path.pop_back();
                continue;
            }
            if (out != nullptr)
                CopySubtree(child, *out, copy);
            if (record != nullptr)
            {
                // The path goes into one shared array and the step keeps its start and length, so
                // the start must be taken before the path is appended.
                record->steps.push_back(
                    {uint32_t(child.GetIndex()), uint32_t(record->paths.size()), uint32_t(m_Path.size()), false});
                record->paths.insert(record->paths.end(), m_Path.begin(), m_Path.end());
                m_Path.pop_back();
            }
            if (!Full(child, member))
                return false;
        }
        // Recorded after the steps of the children, because replaying it earlier would put the
        // padding in front of them.
        if (record != nullptr)
            record->steps.push_back({uint32_t(node.GetIndex()), 0, 0, true});
        AlignAfter(node);
        return true;
    }

private:
    // Finds the position by comparing addresses, so member must point into value.members. The loop
    // has no other end.
    static uint32_t MemberIndex(const ContentValue& value, const ContentValue* member)
    {
        uint32_t index = 0;
        while (&value.members[index].second != member)
            ++index;
        return index;
    }

    bool IsReserved(const std::string& key) const
    {
        // A context without a reserved set reserves nothing.
        return m_Context.reservedKeys != nullptr && m_Context.reservedKeys->count(key) != 0;
    }

    // The prefix is the whole test, and Reference relies on it when it cuts the target type out of
    // the name.
    static bool IsReference(TypeTreeIterator node) { return std::strncmp(node.Type(), "PPtr<", 5) == 0; }

    // A compound filled key by key (not an array, a string, a reference or
    // a container).
    static bool IsRecord(TypeTreeIterator node)
    {
        // The last test excludes containers: their node has a single child, the array itself. A
        // compound with an array followed by further members is still a record.
        if (node.GetNode()->m_IsArray != 0 || node.FirstChild().IsNull() || IsReference(node))
            return false;
        const char* type = node.Type();
        if (std::strcmp(type, "string") == 0)
            return false;
        TypeTreeIterator first = node.FirstChild();
        return !(first.NextSibling().IsNull() && first.GetNode()->m_IsArray != 0);
    }

    // The child a key names: by its name, or by a name it was formerly
    // serialized as.
    TypeTreeIterator FindChild(TypeTreeIterator node, const std::string& name) const
    {
        // Present names are tried on all children before any former name. If a field a was renamed
        // to b and a new field a was added, the key a must reach the new field and not b.
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            if (name == child.Name())
                return child;
        }
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            for (const char* holder : Holders(node))
            {
                const AllowedFieldRenameSet* former =
                    holder != nullptr ? FindAllowedFieldRenames(holder, child.Name()) : nullptr;
                if (former != nullptr && former->count(name.c_str()) != 0)
                    return child;
            }
        }
        return {};
    }

    // The names former field names are registered under: the node's type,
    // and at a behaviour's root its script class (else null).
    std::array<const char*, 2> Holders(TypeTreeIterator node) const
    {
        // Node index 0 is the root of the full tree. Nodes from that tree are what this must be
        // given, since the partial tree numbers its nodes differently. The second entry can be
        // null, and both callers test for it.
        const bool scriptRoot = node.GetIndex() == 0 && !m_Context.className.empty();
        return {node.Type(), scriptRoot ? m_Context.className.c_str() : nullptr};
    }

    // The value given for a child, under its name or a former one.
    const ContentValue* FindMember(TypeTreeIterator node, TypeTreeIterator child, const ContentValue& value) const
    {
        // The present name wins here too. When a source holds both the present and a former name
        // of one field, both pass the key check, but only the value under the present name is
        // written.
        if (const ContentValue* member = value.Find(child.Name()))
            return member;
        for (const char* holder : Holders(node))
        {
            if (holder == nullptr)
                continue;
            if (const AllowedFieldRenameSet* former = FindAllowedFieldRenames(holder, child.Name()))
            {
                for (const char* name : *former)
                {
                    if (const ContentValue* member = value.Find(name))
                        return member;
                }
            }
        }
        return nullptr;
    }

    // Type and name are interned again because their stored values belong to the string table of
    // the tree they came from. The depth is the one AddChild or Root gave the new node, and it is
    // saved before the whole node is overwritten. The node is fetched again after interning, so no
    // reference taken earlier is written through.
    static void CopyNode(TypeTreeIterator from, TypeTree& out, TypeTreeIterator to)
    {
        const TypeTreeNode& source = *from.GetNode();
        TypeTreeNode& target = out.GetNode(to.GetIndex());
        const uint8_t depth = target.m_Depth;
        const uint32_t type = out.InternString(from.Type());
        const uint32_t name = out.InternString(from.Name());
        TypeTreeNode& again = out.GetNode(to.GetIndex());
        again = source;
        again.m_Depth = depth;
        again.m_Type = type;
        again.m_Name = name;
        again.m_Index = -1;
    }

    // Copies in preorder: the node itself, then its children in order. Used where Full writes the
    // whole subtree, so no node may be missing from the copy.
    static void CopySubtree(TypeTreeIterator from, TypeTree& out, TypeTreeIterator parent)
    {
        TypeTreeIterator copy = out.AddChild(parent);
        CopyNode(from, out, copy);
        for (TypeTreeIterator child = from.FirstChild(); !child.IsNull(); child = child.NextSibling())
            CopySubtree(child, out, copy);
    }

    // Keeps the first reason only. A failure deep in the tree can pass through callers that call
    // Fail again on the way out, as Element does, and the innermost message is the exact one. The
    // result is false each time, so callers can return the call directly.
    bool Fail(int line, const std::string& reason)
    {
        if (m_Error != nullptr && m_Error->empty())
            *m_Error = m_Context.file + ":" + std::to_string(line) + ": " + reason;
        return false;
    }

    // Appends the raw bytes of the value in the machine's byte order, with no padding of its own.
    // Starting from nothing, the capacity goes 64, 128, 256 and so on, so a long run of small
    // values causes few reallocations.
    template <class T> void Put(T value)
    {
        const size_t at = bytes.size();
        // Doubling: the array itself grows to the exact size asked.
        if (bytes.capacity() < at + sizeof(T))
            bytes.reserve(std::max<size_t>({at + sizeof(T), bytes.capacity() * 2, 64}));
        bytes.resize_uninitialized(at + sizeof(T));
        std::memcpy(bytes.data() + at, &value, sizeof(T));
    }

    // Pads with zeros to the next multiple of four, counted from the start of the output and not
    // from the node. At size 5 it adds three bytes, at size 8 none. Nodes without the flag get no
    // padding, and adding some would shift the fields after them for the reader.
    void AlignAfter(TypeTreeIterator node)
    {
        if ((node.GetNode()->m_MetaFlag & MetaAlignAfter) != 0)
        {
            while (bytes.size() % 4 != 0)
                Put(uint8_t(0));
        }
    }

    // Missing and null values become zero. Otherwise the number must fit T exactly: 300 is refused
    // for a UInt8, whose maximum is 255, and -1 for any unsigned type. Nothing is written on
    // failure.
    template <class T> bool PutInteger(TypeTreeIterator node, const ContentValue* value)
    {
        if (value == nullptr || value->kind == ContentValue::Kind::Null)
        {
            Put(T(0));
            return true;
        }
        bool fits = false;
        T result = 0;
        if (value->kind == ContentValue::Kind::Integer)
        {
            // The signed test must not be used for unsigned types: the maximum of uint64_t cast to
            // int64_t is -1, and no positive value would pass. The unsigned test rules out
            // negatives first, because casting them would turn them into huge values.
            fits = std::numeric_limits<T>::is_signed
                       ? value->integer >= int64_t(std::numeric_limits<T>::min()) &&
                             value->integer <= int64_t(std::numeric_limits<T>::max())
                       : value->integer >= 0 && uint64_t(value->integer) <= uint64_t(std::numeric_limits<T>::max());
            result = T(value->integer);
        }
        else if (value->kind == ContentValue::Kind::Unsigned)
        {
            // A value of the Unsigned kind is refused by signed fields whatever its size.
            fits =
                !std::numeric_limits<T>::is_signed && value->unsignedValue <= uint64_t(std::numeric_limits<T>::max());
            result = T(value->unsignedValue);
        }
        else if (value->kind == ContentValue::Kind::Bool)
        {
            // Integer fields accept true and false as 1 and 0. The reverse does not hold, as Basic
            // refuses a number for a bool field.
            fits = true;
            result = T(value->boolean ? 1 : 0);
        }
        else
        {
            return Fail(value->line,
                        std::string("field \"") + node.Name() + "\" (" + node.Type() + ") wants an integer");
        }
        if (!fits)
            return Fail(value->line,
                        std::string("number out of range for field \"") + node.Name() + "\" (" + node.Type() + ")");
        Put(result);
        return true;
    }

    // Numbers too large for T are refused, not turned into infinity: 1e39 fails for a float, whose
    // maximum is about 3.4e38, but fits a double. Loss of precision is no error, so 0.1 is stored
    // as the nearest float.
    template <class T> bool PutFloat(TypeTreeIterator node, const ContentValue* value)
    {
        if (value == nullptr || value->kind == ContentValue::Kind::Null)
        {
            Put(T(0));
            return true;
        }
        if (!value->IsNumber())
            return Fail(value->line, std::string("field \"") + node.Name() + "\" (" + node.Type() + ") wants a number");
        const double number = value->AsDouble();
        if (!std::isfinite(number) || std::fabs(number) > double(std::numeric_limits<T>::max()))
            return Fail(value->line,
                        std::string("number out of range for field \"") + node.Name() + "\" (" + node.Type() + ")");
        Put(T(number));
        return true;
    }

    // The encodings Basic can write. Several type names can share one entry, for example int and
    // SInt32. Other means the name is not in the table.
    enum class BasicType
    {
        Bool,
        Char,
        SInt8,
        UInt8,
        SInt16,
        UInt16,
        SInt32,
        UInt32,
        SInt64,
        UInt64,
        Float,
        Double,
        Other
    };

    // One table look-up per value (the common types first).
    static BasicType BasicTypeOf(const char* type)
    {
        struct Name
        {
            const char* name;
            BasicType type;
        };
        // Searched from the top with a string compare per entry, which is why the order matters
        // for speed. Names are unique, so the order does not change the result.
        static constexpr Name kNames[] = {
            {"float", BasicType::Float},
            {"int", BasicType::SInt32},
            {"bool", BasicType::Bool},
            {"UInt8", BasicType::UInt8},
            {"unsigned int", BasicType::UInt32},
            {"SInt64", BasicType::SInt64},
            {"char", BasicType::Char},
            {"double", BasicType::Double},
            {"SInt8", BasicType::SInt8},
            {"SInt16", BasicType::SInt16},
            {"short", BasicType::SInt16},
            {"UInt16", BasicType::UInt16},
            {"unsigned short", BasicType::UInt16},
            {"SInt32", BasicType::SInt32},
            {"UInt32", BasicType::UInt32},
            {"long long", BasicType::SInt64},
            {"UInt64", BasicType::UInt64},
            {"unsigned long long", BasicType::UInt64},
        };
        for (const Name& name : kNames)
        {
            if (std::strcmp(name.name, type) == 0)
                return name.type;
        }
        return BasicType::Other;
    }

    bool Basic(TypeTreeIterator node, const ContentValue* value)
    {
        // Writes one leaf value in the width its type name calls for. The width must match the
        // node, since the reader takes the next field from where this one ends.
        switch (BasicTypeOf(node.Type()))
        {
        case BasicType::Bool:
            if (value != nullptr && value->kind != ContentValue::Kind::Null && value->kind != ContentValue::Kind::Bool)
                return Fail(value->line, std::string("field \"") + node.Name() + "\" wants true or false");
            Put(uint8_t(value != nullptr && value->boolean ? 1 : 0));
            return true;
        case BasicType::Char:
            if (value != nullptr && value->kind == ContentValue::Kind::String)
            {
                // The length is in bytes, so a character that takes two or more bytes in UTF-8 is
                // refused. A char can also be given as a number from -128 to 127.
                if (value->text.size() != 1)
                    return Fail(value->line, std::string("field \"") + node.Name() + "\" wants one character");
                Put(value->text[0]);
                return true;
            }
            return PutInteger<int8_t>(node, value);
        case BasicType::SInt8:
            return PutInteger<int8_t>(node, value);
        case BasicType::UInt8:
            return PutInteger<uint8_t>(node, value);
        case BasicType::SInt16:
            return PutInteger<int16_t>(node, value);
        case BasicType::UInt16:
            return PutInteger<uint16_t>(node, value);
        case BasicType::SInt32:
            return PutInteger<int32_t>(node, value);
        case BasicType::UInt32:
            return PutInteger<uint32_t>(node, value);
        case BasicType::SInt64:
            return PutInteger<int64_t>(node, value);
        case BasicType::UInt64:
            return PutInteger<uint64_t>(node, value);
        case BasicType::Float:
            return PutFloat<float>(node, value);
        case BasicType::Double:
            return PutFloat<double>(node, value);
        case BasicType::Other:
            break;
        }
        const std::string type = node.Type();
        // The size alone is enough to fill the place, which keeps the fields after it at their
        // right offsets. With no positive size there is nothing to write that a reader could step
        // over, so that case is an error.
        if (node.GetNode()->m_ByteSize > 0)
        {
            // A basic value of a type this reader does not spell: zeros.
            if (value != nullptr && value->kind != ContentValue::Kind::Null)
                return Fail(value->line,
                            std::string("field \"") + node.Name() + "\" (" + type + ") cannot be given in a source");
            for (int32_t i = 0; i < node.GetNode()->m_ByteSize; ++i)
                Put(uint8_t(0));
            return true;
        }
        return Fail(value != nullptr ? value->line : 0, std::string("field \"") + node.Name() + "\" has no layout");
    }

    bool Array(TypeTreeIterator node, const ContentValue* value)
    {
        // The first child of an array node is its size and the second its element. Output is a
        // 32-bit count followed by the elements. The padding after the last element is left to
        // Full, which called this.
        TypeTreeIterator element = node.FirstChild();
        if (!element.IsNull())
            element = element.NextSibling();
        if (element.IsNull())
            return Fail(value != nullptr ? value->line : 0, "array without elements in the layout");
        if (value == nullptr || value->kind == ContentValue::Kind::Null)
        {
            Put(int32_t(0));
            return true;
        }
        // The count is in bytes. The text abc gives the count 3 and three bytes, 7 in all, and
        // Full then adds one byte if the node aligns and the array began on a multiple of four.
        if (value->kind == ContentValue::Kind::String && std::strcmp(element.Type(), "char") == 0)
        {
            Put(int32_t(value->text.size()));
            for (char c : value->text)
                Put(c);
            return true;
        }
        if (value->kind == ContentValue::Kind::Object && std::strcmp(element.Type(), "pair") == 0)
        {
            // A map given as an object: its keys are the pairs' firsts.
            Put(int32_t(value->members.size()));
            TypeTreeIterator first = element.FirstChild();
            TypeTreeIterator second = first.IsNull() ? first : first.NextSibling();
            if (second.IsNull())
                return Fail(value->line, "map without a value layout");
            for (const auto& [key, member] : value->members)
            {
                // Each key is wrapped as a string value, with the line of its member for error
                // messages, and encoded by the layout of the first. A map with integer keys
                // therefore cannot be given as an object, but it can be given as a list of pairs
                // such as [[1, 5], [2, 7]], which the list path below handles.
                ContentValue keyValue;
                keyValue.kind = ContentValue::Kind::String;
                keyValue.text = key;
                keyValue.line = member.line;
                if (!Full(first, &keyValue) || !Full(second, &member))
                    return false;
                AlignAfter(element);
            }
            return true;
        }
        if (value->kind != ContentValue::Kind::Array)
            return Fail(value->line, std::string("field \"") + node.Name() + "\" wants a list");
        // The count is known before any element is encoded. If an element fails, the whole
        // encoding fails, so a count without its elements does not reach the reader.
        Put(int32_t(value->items.size()));
        // Records given key by key start from a freshly made record of their
        // class, so what an element leaves out keeps its constructor value.
        const Defaults* defaults = IsRecord(element) ? DefaultsOf(node) : nullptr;
        for (const ContentValue& item : value->items)
        {
            if (defaults != nullptr && item.kind == ContentValue::Kind::Object)
            {
                // A new Source per item, so each element reads the default from its first byte.
                // The defaults pointer stays valid while nested arrays add entries to m_Defaults,
                // because std::map does not move its elements.
                Source source{defaults->data(), defaults->size(), 0};
                if (!Element(element, item, source))
                    return false;
                continue;
            }
            // Items that are lists or null, and all items when there is no default, go this way.
            // Keys missing from an object here become zeros.
            if (!Full(element, &item))
                return false;
        }
        return true;
    }

    // ---- Elements over a default record ----

    using Defaults = std::vector<uint8_t>;
    // A default record's bytes as they are walked (positions from its start,
    // where it was written).
    struct Source
    {
        // The bytes are borrowed, not owned. The position must not pass size, because the bounds
        // checks in Copy subtract one from the other in unsigned arithmetic.
        const uint8_t* data;
        size_t size;
        size_t at;
    };

    static bool Aligns(TypeTreeIterator node) { return (node.GetNode()->m_MetaFlag & MetaAlignAfter) != 0; }

    // The node's stored value out of source: copied to the output (emit),
    // else only stepped over. False when the bytes do not have the shape.
    bool Copy(TypeTreeIterator node, Source& source, bool emit)
    {
        // Walks the layout and the default's bytes together. With emit off it serves two callers:
        // Element steps over a default that a given value replaces, and DefaultsOf tests whether
        // the bytes have the expected shape.
        if (++m_Depth > kContentMaxDepth)
            return false;
        bool ok = true;
        if (node.GetNode()->m_IsArray != 0)
        {
            TypeTreeIterator element = node.FirstChild();
            element = element.IsNull() ? element : element.NextSibling();
            int32_t count = 0;
            ok = !element.IsNull() && source.at + 4 <= source.size;
            if (ok)
            {
                std::memcpy(&count, source.data + source.at, 4);
                source.at += 4;
                // An element takes at least one byte, so a count above the bytes left cannot be
                // right. Rejecting it here also bounds the loop. The subtraction cannot wrap, as
                // the line above has checked the position.
                ok = count >= 0 && uint64_t(count) <= source.size - source.at;
            }
            if (ok && emit)
                Put(count);
            for (int32_t i = 0; ok && i < count; ++i)
                ok = Copy(element, source, emit);
        }
        else if (node.FirstChild().IsNull())
        {
            const int32_t size = node.GetNode()->m_ByteSize;
            ok = size > 0 && uint64_t(size) <= source.size - source.at;
            for (int32_t i = 0; ok && i < size; ++i)
            {
                if (emit)
                    Put(source.data[source.at + size_t(i)]);
            }
            if (ok)
                source.at += size_t(size);
        }
        else
        {
            for (TypeTreeIterator child = node.FirstChild(); ok && !child.IsNull(); child = child.NextSibling())
                ok = Copy(child, source, emit);
        }
        --m_Depth;
        if (!ok)
            return false;
        if (Aligns(node))
        {
            // Source and output are padded separately because their offsets drift apart once a
            // given value differs in length from its default. If an empty string (4 bytes) is
            // replaced by abc (7 bytes), the source needs no padding and the output needs one
            // byte. The clamp covers a default whose last value was written without padding:
            // position 5 of 6 becomes 6, not 8.
            source.at = std::min(source.size, (source.at + 3) / 4 * 4);
            if (emit)
                AlignAfter(node);
        }
        return true;
    }

    // A record given key by key over its default in source: given keys
    // encoded, the rest copied.
    bool Element(TypeTreeIterator node, const ContentValue& value, Source& source)
    {
        // Each child moves the source forward by exactly its stored value, whether that value is
        // used or not. Otherwise the next child would read its default from the wrong place.
        if (++m_Depth > kContentMaxDepth)
            return Fail(value.line, "nesting deeper than " + std::to_string(kContentMaxDepth));
        for (const auto& [key, member] : value.members)
        {
            if (FindChild(node, key).IsNull())
                return Fail(member.line, "unknown key \"" + key + "\" in " + node.Type());
        }
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            const ContentValue* member = FindMember(node, child, value);
            bool ok = true;
            if (member == nullptr)
                ok = Copy(child, source, true);
            else if (IsRecord(child) && member->kind == ContentValue::Kind::Object)
                ok = Element(child, *member, source);
            else if (!Copy(child, source, false))
                ok = false;
            else if (!Full(child, member))
                return false;
            // For a nested Element that failed, the reason is already set and Fail keeps it. This
            // text appears when Copy met bytes that do not match the layout or went too deep.
            if (!ok)
                return Fail(value.line, std::string("the default of ") + node.Type() + " does not fit its layout");
        }
        --m_Depth;
        if (Aligns(node))
        {
            source.at = std::min(source.size, (source.at + 3) / 4 * 4);
            AlignAfter(node);
        }
        return true;
    }

    // The script class whose instance a node holds: the fields named from
    // the root's class down, an array's element class below its array.
    ScriptingClassPtr ClassAt(TypeTreeIterator node) const
    {
        // Collects the nodes from this one up to the root, then goes back down, changing class at
        // each step. For an array of parts inside an array of items the nodes are items, Array,
        // data, parts, Array. The classes go: the type of items, its element class, unchanged at
        // data, the type of parts, its element class.
        std::vector<TypeTreeIterator> path;
        for (TypeTreeIterator at = node; !at.IsNull() && at.GetIndex() != 0; at = at.Parent())
            path.push_back(at);
        ScriptingClassPtr klass = m_RootClass;
        bool inElement = false;
        for (auto it = path.rbegin(); klass != nullptr && it != path.rend(); ++it)
        {
            if (it->GetNode()->m_IsArray != 0)
            {
                klass = GetScriptArrayShape(klass).elementClass;
                inElement = true;
                continue;
            }
            if (inElement)
            {
                // The element's own node ("data"), or an array's size.
                inElement = false;
                continue;
            }
            // A node that is no field of the class, such as a built-in member of the behaviour,
            // ends the walk with null, and the caller then works without defaults.
            ZelkorField* field = zelkor_class_get_field_from_name(klass, it->Name());
            klass = field != nullptr ? zelkor_class_from_type(zelkor_field_get_type(field)) : nullptr;
        }
        return klass;
    }

    // The stored bytes of a freshly made element of an array node's class;
    // null when the class is not a serializable script class (the element
    // then starts from zeros).
    const Defaults* DefaultsOf(TypeTreeIterator arrayNode)
    {
        // Value types and classes not marked serializable are left to Full, which starts from
        // zeros.
        if (m_RootClass == nullptr)
            return nullptr;
        ScriptingClassPtr klass = ClassAt(arrayNode);
        if (klass == nullptr || zelkor_class_is_valuetype(klass) || !IsSerializableScriptClass(klass))
            return nullptr;
        auto found = m_Defaults.find(klass);
        if (found != m_Defaults.end())
            return found->second.empty() ? nullptr : &found->second;
        // The entry is made before the constructor runs and stays empty on each failure below. The
        // next look-up finds it empty and returns null without making another instance.
        Defaults& made = m_Defaults[klass];
        ScriptingObjectPtr instance = NewScriptObjectWithConstructor(klass);
        if (instance == nullptr)
            return nullptr;
        dynamic_array<uint8_t> written(kMemTempAlloc);
        {
            // The instance is written by the same field transfer the engine uses for script
            // fields, and CompleteWriting must come before the bytes are looked at.
            MemoryCacheWriter sink(written);
            StreamWriteTransfer transfer(kNoTransferOptions);
            transfer.GetCachedWriter().InitWrite(sink);
            TransferScriptFields(transfer, instance, klass, nullptr);
            transfer.GetCachedWriter().CompleteWriting();
        }
        // Kept only when it has exactly the element's stored shape.
        TypeTreeIterator element = arrayNode.FirstChild();
        element = element.IsNull() ? element : element.NextSibling();
        Source source{written.data(), written.size(), 0};
        // The walk must consume all the bytes. A leftover means the layout and the written fields
        // differ, and copying from such a record would put values into the wrong fields.
        if (element.IsNull() || written.empty() || !Copy(element, source, false) || source.at != written.size())
            return nullptr;
        made.assign(written.begin(), written.end());
        return &made;
    }

    bool Reference(TypeTreeIterator node, const ContentValue* value)
    {
        int instanceID = 0;
        if (value != nullptr && value->kind != ContentValue::Kind::Null)
        {
            if (value->kind != ContentValue::Kind::String)
                return Fail(value->line, std::string("field \"") + node.Name() + "\" wants a reference or null");
            // Takes off the five characters of the prefix and the closing bracket: PPtr<Sprite>
            // has 12 characters, so 6 are kept from position 5, giving Sprite.
            std::string type = node.Type();
            type = type.substr(5, type.size() - 6);
            std::string reason;
            // An instance ID of 0 stands for no object, so it is the result for null, but for a
            // given string it means the reference was not resolved. Without a resolver each given
            // reference fails.
            instanceID = m_Context.resolve ? m_Context.resolve(*value, type, &reason) : 0;
            if (instanceID == 0)
                return Fail(value->line, reason.empty() ? "dangling reference \"" + value->text + "\"" : reason);
        }
        // With file references off the stored file ID is the instance ID.
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            const int32_t size = child.GetNode()->m_ByteSize;
            // The children are written by size, so their order comes from the layout. The other 4-
            // and 8-byte members are zero.
            if (std::strcmp(child.Name(), "m_FileID") == 0 && size == 4)
                Put(int32_t(instanceID));
            else if (size == 8)
                Put(int64_t(0));
            else if (size == 4)
                Put(int32_t(0));
            else
                return Fail(value != nullptr ? value->line : 0, "reference of an unknown layout");
            AlignAfter(child);
        }
        return true;
    }

    // The whole subtree of node, from value (absent parts are zero, empty
    // or null).
    bool Full(TypeTreeIterator node, const ContentValue* value)
    {
        // Counts the nesting of the layout as well as of the source, since absent values are
        // walked down to their leaves too.
        if (++m_Depth > kContentMaxDepth)
            return Fail(value != nullptr ? value->line : 0, "nesting deeper than " + std::to_string(kContentMaxDepth));
        bool ok = true;
        // The order of the tests matters. A reference has children and would otherwise be filled
        // as a compound, and an array node has children that mean size and element, not members.
        if (node.GetNode()->m_IsArray != 0)
            ok = Array(node, value);
        else if (IsReference(node))
            ok = Reference(node, value);
        else if (node.FirstChild().IsNull())
            ok = Basic(node, value);
        else
            ok = Compound(node, value);
        --m_Depth;
        if (!ok)
            return false;
        AlignAfter(node);
        return true;
    }

    bool Compound(TypeTreeIterator node, const ContentValue* value)
    {
        // A node that only wraps an array passes its value through unchanged, which is how
        // strings, lists and maps reach Array. Messages about the value then carry the name of the
        // array node.
        TypeTreeIterator first = node.FirstChild();
        const bool wrapsArray = first.NextSibling().IsNull() && first.GetNode()->m_IsArray != 0;
        if (wrapsArray)
            return Full(first, value);
        if (value == nullptr || value->kind == ContentValue::Kind::Null)
        {
            for (TypeTreeIterator child = first; !child.IsNull(); child = child.NextSibling())
            {
                if (!Full(child, nullptr))
                    return false;
            }
            return true;
        }
        if (value->kind == ContentValue::Kind::Array)
        {
            // Positional: [x, y, z], [r, g, b, a], [first, second].
            size_t count = 0;
            for (TypeTreeIterator child = first; !child.IsNull(); child = child.NextSibling())
                ++count;
            // A list must give every member, as a shorter one does not say which are missing: [1,
            // 2] for a node with x, y and z is refused with a request for 3 values.
            if (count != value->items.size())
                return Fail(value->line, std::string("field \"") + node.Name() + "\" (" + node.Type() + ") wants " +
                                             std::to_string(count) + " values");
            size_t i = 0;
            for (TypeTreeIterator child = first; !child.IsNull(); child = child.NextSibling(), ++i)
            {
                if (!Full(child, &value->items[i]))
                    return false;
            }
            return true;
        }
        if (value->kind != ContentValue::Kind::Object)
            return Fail(value->line,
                        std::string("field \"") + node.Name() + "\" (" + node.Type() + ") wants an object or a list");
        for (const auto& [key, member] : value->members)
        {
            if (FindChild(node, key).IsNull())
                return Fail(member.line, "unknown key \"" + key + "\" in " + node.Type());
        }
        for (TypeTreeIterator child = first; !child.IsNull(); child = child.NextSibling())
        {
            // A key not given yields null, and Full writes zeros for it. The place must be filled,
            // because the layout here is the whole subtree and not a partial one.
            if (!Full(child, FindMember(node, child, *value)))
                return false;
        }
        return true;
    }

    const ContentFillContext& m_Context;
    const char* m_ClassName;
    // The script class of a behaviour being filled, else null.
    ScriptingClassPtr m_RootClass;
    std::string* m_Error;
    int m_Depth = 0;
    std::vector<uint32_t> m_Path;
    // Per element class; empty when it has no usable default.
    std::map<ScriptingClassPtr, Defaults> m_Defaults;
};

// The key shape a partial tree depends on: the keys in order (each with
// its length), and which of them hold objects, with those objects' shapes.
void AppendShape(const ContentValue& value, std::string& shape)
{
    // The length in front of each key keeps key text from being read as the marks { } and the dot.
    // {ab: 1, p: {x: 2}} becomes 2 ab . 1 p { 1 x . }, with the lengths as raw 32-bit values.
    // Objects inside lists are not described: they are encoded by Full or Element, which look up
    // their keys each time.
    for (const auto& [key, member] : value.members)
    {
        const uint32_t length = uint32_t(key.size());
        shape.append(reinterpret_cast<const char*>(&length), sizeof(length));
        shape += key;
        if (member.kind == ContentValue::Kind::Object)
        {
            shape += '{';
            AppendShape(member, shape);
            shape += '}';
        }
        else
        {
            shape += '.';
        }
    }
}
} // namespace

ContentTypeTreeCache::Class& ContentTypeTreeCache::Find(int classID, const std::string& treeKey)
{
    // Creates the entry on first use with no full tree, which FillObject then generates. Objects
    // with the same class ID and tree key share one tree, so the key must differ wherever their
    // layouts do.
    auto& byKey = m_Classes[classID];
    auto found = byKey.find(treeKey);
    if (found == byKey.end())
        found = byKey.emplace(treeKey, Class{}).first;
    return found->second;
}

bool FillObject(Object& object, const ContentValue& source, const ContentFillContext& context, std::string* error)
{
    if (source.kind != ContentValue::Kind::Object)
    {
        if (error != nullptr)
            *error = context.file + ":" + std::to_string(source.line) + ": an object must be a JSON object";
        return false;
    }
    // A source with only reserved keys, or with none, succeeds without touching the object, so
    // neither the transfer nor CheckConsistency runs.
    bool any = false;
    for (const auto& member : source.members)
        any = any || context.reservedKeys == nullptr || context.reservedKeys->count(member.first) == 0;
    if (!any)
        return true;

    std::unique_ptr<TypeTree> own;
    const TypeTree* full = nullptr;
    // Set: the partial tree is cached and only the values are encoded.
    const ContentTypeTreeCache::Layout* known = nullptr;
    ContentTypeTreeCache::Class* cached = nullptr;
    dynamic_array<uint8_t> ownBytes(kMemDefault);
    dynamic_array<uint8_t>* bytesOut = &ownBytes;
    if (context.treeCache != nullptr)
    {
        ContentTypeTreeCache& cache = *context.treeCache;
        cached = &cache.Find(object.GetClassID(), context.treeKey);
        if (cached->full == nullptr)
        {
            cached->full = std::make_unique<TypeTree>();
            GenerateTypeTree(object, *cached->full, 0);
        }
        full = cached->full.get();
        // The reserved set tells which root keys are skipped, the class name
        // which former names a script's root knows.
        cache.shape.clear();
        // The address of the set goes into the shape, not its content. Contexts that share a cache
        // must therefore keep the set unchanged as long as the cache is used.
        const std::set<std::string>* reserved = context.reservedKeys;
        cache.shape.append(reinterpret_cast<const char*>(&reserved), sizeof(reserved));
        // The terminating zero is included, so that the class name cannot run into the first key.
        cache.shape.append(context.className.c_str(), context.className.size() + 1);
        AppendShape(source, cache.shape);
        auto found = cached->partials.find(cache.shape);
        if (found != cached->partials.end())
            known = &found->second;
        // The buffer is shared by fills that use this cache and starts each one at size zero, as
        // the padding counts from there.
        cache.bytes.resize_uninitialized(0);
        bytesOut = &cache.bytes;
    }
    else
    {
        own = std::make_unique<TypeTree>();
        GenerateTypeTree(object, *own, 0);
        full = own.get();
    }
    ContentTypeTreeCache::Layout made;
    // The encoder needs an empty string to store its first reason, and the caller's may hold text
    // already or be null.
    std::string reason;
    ScriptingClassPtr rootClass =
        object.GetClassID() == kClassIDZelkorBehaviour ? static_cast<ZelkorBehaviour&>(object).GetClass() : nullptr;
    Encoder encoder(context, context.className.empty() ? object.GetClassName() : context.className.c_str(), rootClass,
                    *bytesOut, &reason);
    bool encoded = false;
    if (known != nullptr)
    {
        encoded = encoder.Replay(*full, *known, source);
    }
    else
    {
        made.tree = std::make_unique<TypeTree>();
        // Recording is on only when there is a cache to store the steps in.
        encoder.record = cached != nullptr ? &made : nullptr;
        encoded = encoder.Partial(full->Root(), source, made.tree.get(), TypeTreeIterator(), true);
    }
    // Leaves before any value is read into the object. The read failure further down is different:
    // by then the transfer has already run on it.
    if (!encoded)
    {
        if (error != nullptr)
            *error = reason;
        return false;
    }
    // Only a layout that encoded without error is stored. The tree moves into the cache with it,
    // so from here on it must be reached through known and no longer through made.
    if (known == nullptr && cached != nullptr)
        known = &cached->partials.emplace(context.treeCache->shape, std::move(made)).first->second;
    const TypeTree& layout = known != nullptr ? *known->tree : *made.tree;
    dynamic_array<uint8_t>& bytes = *bytesOut;
    MemoryCacheReader reader(bytes);
    // What a transfer reads through a temporary (the name, the links between
    // a game object and its components) would take the temporary's empty
    // value when the source leaves it out: the links stay out of the read,
    // and the name is put back.
    const std::string name = object.GetName();
    TypeCheckedReadTransfer read(OptionNoGameObjectLink);
    // The partial tree tells the reader which fields the bytes hold. It must be the tree these
    // bytes were written for, as the values carry no names or types of their own.
    read.SetupRead(layout.Root(), 0, bytes.size(), OptionNoGameObjectLink, kMemDefault);
    read.GetCachedReader().InitRead(reader, 0, bytes.size());
    object.VirtualTransfer(read);
    read.GetCachedReader().EndRead();
    if (read.DidReadFail())
    {
        if (error != nullptr)
            *error = context.file + ":" + std::to_string(source.line) + ": the values do not fit class " +
                     object.GetClassName();
        return false;
    }
    // The name is put back only when the source does not give one and the read changed it.
    if (source.Find("m_Name") == nullptr && name != object.GetName())
        object.SetName(name.c_str());
    // Runs after the name is restored, so that it sees the object in its final state.
    object.CheckConsistency();
    return true;
}
