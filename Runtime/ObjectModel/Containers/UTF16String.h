#pragma once
// A UTF-16 copy of a text, or a borrowed view of a script string's
// characters, for the font and text code. Not terminated.
#include <cstdint>

struct UTF16String
{
    std::uint16_t* text = nullptr;
    int length = 0;
    bool owns = false;

    UTF16String() = default;
    explicit UTF16String(const char* utf8);
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String() { Release(); }

    // Points at characters owned elsewhere (a script string's), which must
    // outlive this view; null or empty gives the empty state.
    void BorrowScriptCharacters(const std::uint16_t* characters, int count);

private:
    void Release();
    void CopyFrom(const UTF16String& other);
};

// Converts up to inputLength bytes of UTF-8; malformed sequences become
// U+FFFD. Returns the code units written (at most outputCapacity).
int ConvertUTF8toUTF16(const char* input, int inputLength, std::uint16_t* output, int outputCapacity);
