/*
 * The classes declare their Transfer templates here and leave the bodies to a source file, except
 * Point, which is a plain struct with its body inline. A test builds objects, lets the writer turn
 * them into bytes, may overwrite single values with PutBigEndian or PutLittleEndian, and opens the
 * result through OpenedFile or OpenResult. The fixture has to be active throughout, since it
 * starts the engine with these classes and registers the basic type converters.
 */
#pragma once
// Test classes stored in serialized files, the fixture that registers them
// and helpers that write a file with the project's writer, open it from
// memory and damage its bytes.
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstring>
#include <string>
#include <vector>

namespace serializedtest
{
using namespace objecttest;

// Three floats: 12 bytes of data.
class FloatTriple : public Object
{
    ORVEX_OBJECT_CLASS(FloatTriple, Object, 320)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    // -1 differs from the default of 0, so a field that was reset and never read can be told from
    // one read as zero.
    void Reset() override { m_A = m_B = m_C = -1.0f; }
    float m_A = 0, m_B = 0, m_C = 0;
};

// Four floats, the first three named as FloatTriple's.
class FloatQuad : public Object
{
    ORVEX_OBJECT_CLASS(FloatQuad, Object, 321)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    // m_D is the one field FloatTriple lacks. Data stored as a quad and read as a triple therefore
    // has to be matched by field name.
    float m_A = 0, m_B = 0, m_C = 0, m_D = 0;
};

// A behaviour-shaped layout: fixed fields, then "m_Script".
class ScriptedThing : public Object
{
    ORVEX_OBJECT_CLASS(ScriptedThing, Object, 322)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    bool m_Enabled = true;
    int m_Order = 0;
    PPtr<Object> m_Script;
};

// A string ("m_Name") before "m_Script".
class NamedScriptedThing : public NamedObject
{
    ORVEX_OBJECT_CLASS(NamedScriptedThing, NamedObject, 323)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    PPtr<Object> m_Script;
};

struct Point
{
    float x = 0, y = 0;
    // The type name reported for this struct, which has no class macro to supply one.
    static const char* GetTypeString() { return "Point"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(x);
        TRANSFER(y);
    }
    // Exact float comparison is enough here, because the tests store values such as 1.5 and -2.5
    // and expect the same bits back.
    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
};

// Fields of every shape the stream layout has.
class RichAsset : public NamedObject
{
    ORVEX_OBJECT_CLASS(RichAsset, NamedObject, 324)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    bool m_Flag = false;
    short m_Small = 0;
    int m_Count = 0;
    double m_Precise = 0;
    uint64_t m_Big = 0;
    std::string m_Text;
    Point m_Where;
    // The array is given its memory label at construction, unlike the std containers around it.
    dynamic_array<int> m_Numbers{kMemDefault};
    std::vector<std::string> m_Words;
    std::vector<Point> m_Path;
    PPtr<Object> m_Other;
};

inline std::vector<ExtraClass> SerializedTestClasses()
{
    // The standard classes are kept and these added, so tests can also use the objects of the
    // shared support code.
    std::vector<ExtraClass> classes = StandardTestClasses();
    classes.push_back(ClassOf<FloatTriple>());
    classes.push_back(ClassOf<FloatQuad>());
    classes.push_back(ClassOf<ScriptedThing>());
    classes.push_back(ClassOf<NamedScriptedThing>());
    classes.push_back(ClassOf<RichAsset>());
    return classes;
}

class SerializedFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectEngine(SerializedTestClasses());
        // The converters are registered once the engine runs and cleared before it stops, so
        // TearDown mirrors this order.
        RegisterBasicTypeConverters();
    }
    void TearDown() override
    {
        ClearBasicTypeConverters();
        GetPersistentManager()->ForgetFileReferences();
        StopObjectEngine();
    }
};

inline std::vector<uint8_t> ToVector(const dynamic_array<uint8_t>& data)
{
    return std::vector<uint8_t>(data.begin(), data.end());
}

inline void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    // Writes the highest byte first: 109 becomes 0, 0, 0, 109. The four bytes from the given
    // position must lie inside the vector.
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

template <class T> void PutLittleEndian(std::vector<uint8_t>& bytes, size_t at, T value)
{
    // Copies the value as it lies in memory, which is little-endian on a little-endian host. The
    // template argument sets the width, so callers name it: an int16_t changes two bytes and
    // leaves its neighbours alone.
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// Opens bytes from memory; the view is released by the caller.
struct OpenedFile
{
    // Declared before result, and so initialised first, because the initialiser of result already
    // calls the view.
    SerializedFileView* view = new SerializedFileView;
    int result;
    explicit OpenedFile(const std::vector<uint8_t>& bytes, uint32_t options = 0)
        : result(view->OpenForReadingFromMemory(bytes.data(), bytes.size(), options))
    {
    }
    // Runs for a failed open as well, so a refused file does not leak its view.
    ~OpenedFile() { view->ReleaseReference(); }
    // Copying is ruled out, since two copies would release the same view twice.
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
};

inline int OpenResult(const std::vector<uint8_t>& bytes, uint32_t options = 0)
{
    // The view lives only until the return, so this suits tests that need the result code and no
    // objects.
    OpenedFile file(bytes, options);
    return file.result;
}

inline FloatTriple* NewTriple(float a, float b, float c)
{
    FloatTriple* triple = NewObject<FloatTriple>();
    triple->m_A = a;
    triple->m_B = b;
    triple->m_C = c;
    return triple;
}
} // namespace serializedtest
