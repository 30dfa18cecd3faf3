// Writes a serialized file of one default object per named class:
//   orvex_serialized_file_writer [--format N] [--big-endian] [--no-type-trees] OUTPUT CLASS...
// Local IDs count from 1 in the order given.
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Serialization/SerializationClasses.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Returns 2, which main passes on as the exit code, apart from the 1 of an unknown class or a
// failed write.
int Usage()
{
    std::fprintf(stderr, "usage: orvex_serialized_file_writer [--format N] [--big-endian] [--no-type-trees] OUTPUT "
                         "CLASS...\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    GC_INIT();
    SerializedFileWriterSettings settings;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        // A "--format" without a value after it fails this test, reaches the "--" branch and ends
        // in the usage text.
        if (argument == "--format" && i + 1 < argc)
            settings.formatVersion = std::atoi(argv[++i]);
        else if (argument == "--big-endian")
            settings.bigEndian = true;
        else if (argument == "--no-type-trees")
            settings.typeTrees = false;
        else if (argument.rfind("--", 0) == 0)
            return Usage();
        else
            positional.push_back(argument);
    }
    // An OUTPUT alone passes and gives a file without objects.
    if (positional.size() < 1)
        return Usage();

    // The name lookup and Produce below rely on the classes registered here, so this block has to
    // come before the loop.
    InitializeObjectSystem();
    RegisterObjectModelClasses();
    RegisterSerializationClasses();
    RegisterPlayerClasses();
    RegisterAllClasses();
    MessageHandler::Create();
    InitializeManagerClassIDs();
    CallInitializeClassCallbacks();
    CallPostInitializeClassCallbacks();
    MessageHandler::BuildTable();

    SerializedFileWriter writer(settings);
    int result = 0;
    // Index 0 is the output path, so the index doubles as the local ID: "OUT A B" gives A 1 and B
    // 2.
    for (size_t i = 1; i < positional.size(); ++i)
    {
        const int classID = Object::StringToClassID(positional[i].c_str());
        Object* object = classID > 0 ? Produce(classID, 0, kMemBaseObject, kCreateObjectInsertLocked) : nullptr;
        if (object == nullptr)
        {
            std::fprintf(stderr, "unknown or abstract class '%s'\n", positional[i].c_str());
            result = 1;
            // One bad name ends the run, and the result of 1 keeps the file from being written at
            // all.
            break;
        }
        object->Reset();
        writer.AddObject(*object, int64_t(i));
    }
    if (result == 0 && !writer.WriteToFile(positional[0].c_str()))
    {
        std::fprintf(stderr, "could not write '%s'\n", positional[0].c_str());
        result = 1;
    }
    // _Exit does not promise to flush the standard streams, so that is done by hand first.
    std::fflush(nullptr);
    // The process ends here; the objects go with it.
    std::_Exit(result);
}
