// Shared between the runtime's own source files; not for script code or the
// engine side.
#pragma once

#include "Platform/ScriptRuntime/Core/Metadata.h"

#include <mutex>
#include <string>

namespace System
{
class AppDomain;
}

namespace zelkor::detail
{

// The metadata lock: class creation at run time and the name tables.
std::recursive_mutex& MetadataMutex();
bool RuntimeInitialized();

// Describes (runs the registration body of) a class not yet described.
void EnsureDescribed(ZelkorClass* klass);
// Describes and finalizes every registered class and builds the name tables.
void InitializeMetadata();
// Finishes and publishes a class made at run time (NewRuntimeClass).
void PublishRuntimeClass(ZelkorClass* klass);
ZelkorClass* FindClass(ZelkorImage* image, const std::string& nameSpace, const std::string& name);
ZelkorImage* CoreLibraryImage();
const std::vector<ZelkorImage*>& Images();
const std::vector<ZelkorClass*>& AllClasses();
// "Name[, Image[, ...]]": the name before the first comma outside the
// brackets of generic arguments and the image after it, both without the
// spaces around them; false for an empty name, or an empty image after a comma.
bool SplitQualifiedTypeName(const std::string& text, std::string& name, std::string& image);

// The core library's part of start-up (generic definitions, the domain).
void InitializeCoreLibrary(const char* domainName);
System::AppDomain* CurrentDomain();

// Classes of the core library the runtime itself needs.
ZelkorClass* ObjectClass();
ZelkorClass* StringClass();
ZelkorClass* ArrayClass();
ZelkorClass* ValueTypeClass();
ZelkorClass* EnumClass();
ZelkorClass* ExceptionClass();
ZelkorClass* MulticastDelegateClass();
ZelkorClass* AttributeClass();

// Element size in an array of the class: a reference, or the value.
int32_t ElementSize(const ZelkorClass* klass);
bool IsReferenceClass(const ZelkorClass* klass);
bool HoldsReferences(const ZelkorClass* klass); // as an element or field value

System::Object* AllocateUninitialized(ZelkorClass* klass); // zelkor_object_new without the null checks
// Pointer-free memory that the caller writes in full before anything reads
// it: blocks past the free lists' sizes skip the clearing pass, which on a
// large array costs as much as filling it.
void* AllocateAtomicUncleared(size_t size);
// A full collection every `every` script allocations (0: off); start-up sets
// it from ORVEX_GC_STRESS.
void SetCollectorStress(uint32_t every);
// SIGSEGV and SIGFPE report the script frames and abort (zelkor_init).
void InstallFaultHandlers();
uint32_t CollectorStress();
void RunFinalizer(System::Object* object);
// Hands the calling thread's allocation free lists back (a detaching thread).
void ReleaseThreadCache();

[[noreturn]] void RaiseArgumentNull(const char* paramName);
[[noreturn]] void RaiseArgumentOutOfRange(const char* paramName);
[[noreturn]] void RaiseFormat(const char* message = nullptr);
[[noreturn]] void RaiseOverflow();

char16_t ToUpperInvariant(char16_t c);
char16_t ToLowerInvariant(char16_t c);
std::u16string DecodeUtf8(const char* text, size_t length);
// Decodes into out (room for length units); returns the units written.
size_t DecodeUtf8Into(const char* text, size_t length, char16_t* out);
// A new string of the UTF-8 text.
System::String* StringFromUtf8(const char* text, size_t length);

std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace zelkor::detail
