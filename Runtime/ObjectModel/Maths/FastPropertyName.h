#pragma once
// Shader property names by integer. Statics initialised before the table
// exists are queued and filled when InitializeFastPropertyNames runs.
#include <cstddef>
#include <cstdint>
#include <string>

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

    // Stored as "FastPropertyName" { "name": string }; reading stores the
    // name's ID.
    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The ID of a name, made when new. Creates the table when start-up has not
// yet (so the answer never depends on a queued slot).
int GetFastPropertyNameID(const char* name);
// The low 28 bits of the name's CRC-32.
uint32_t PropertyNameHash(const char* name);
// The ID whose name has that hash (the last in name order), or -1.
int FindFastPropertyNameByHash(uint32_t hash);

template <class TransferFunction> void FastPropertyName::Transfer(TransferFunction& transfer)
{
    std::string name;
    if constexpr (!TransferFunction::IsReading())
        name = GetName();
    transfer.Transfer(name, "name");
    if constexpr (TransferFunction::IsReading())
        index = GetFastPropertyNameID(name.c_str());
}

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
