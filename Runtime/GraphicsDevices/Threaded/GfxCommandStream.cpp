#include "Runtime/GraphicsDevices/Threaded/GfxCommandStream.h"

namespace GfxStream
{
void WriteBulkData(CommandStreamBuffer& stream, const void* data, size_t size, bool pointerForm, bool displayList)
{
    switch (ChooseBulkForm(stream, size, pointerForm, displayList))
    {
    case BulkForm::kPointer:
        Put(stream, data);
        return;
    case BulkForm::kStreamed:
        stream.WriteStreamingData(data, size, 4, kStreamingChunk);
        return;
    case BulkForm::kInline:
        break;
    }
    // Published before and after, so the reader frees what it has read
    // before this block needs the room.
    stream.WriteSubmitData();
    PutBytes(stream, data, size);
    stream.WriteSubmitData();
}
} // namespace GfxStream
