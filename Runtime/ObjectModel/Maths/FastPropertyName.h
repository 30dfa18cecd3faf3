#pragma once
// Shader property names by integer. Statics initialised before the table
// exists are queued and filled when InitializeFastPropertyNames runs.
#include <cstddef>

struct FastPropertyName
{
    static constexpr int kBuiltinVectorBase = 0x40000000;
    static constexpr int kBuiltinMatrixBase = int(0x80000000u);
    static constexpr int kBuiltinTextureBase = int(0xC0000000u);

    int index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    // Before start-up: queued (name must be a static text); after: filled.
    void Init(const char* name);
    // "<noninit>" for -1 or an unknown ID.
    const char* GetName() const;
    bool IsValid() const { return index != -1; }
};

// The start-up pair (order 0).
void InitializeFastPropertyNames(void*);
void CleanupFastPropertyNames(void*);
bool FastPropertyNamesExist();
// Ordinary names known so far.
std::size_t FastPropertyNameCount();
std::size_t PendingFastPropertyNameCount();

// The built-in parameter names, by index; aliases map to another index.
int FindBuiltinVectorParam(const char* name);
int FindBuiltinMatrixParam(const char* name);
int FindBuiltinTexture(const char* name);
