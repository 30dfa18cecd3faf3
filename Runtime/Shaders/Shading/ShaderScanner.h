#pragma once
// The scanner of shader texts: a longest-match scanner with modes that keeps
// the line number for messages and handles comments, #line, #warning and
// #error. One scanner per parse: it shares no state with other scanners.
#include "Runtime/Shaders/Shading/ShaderTokens.h"

#include <cstddef>
#include <memory>

namespace Shading
{
class ShaderErrors;

enum class ScannerMode : uint8_t
{
    kMain,
    kTextureStage,
    kFog,
    kColorMaterial,
    kStencil,
    kTexGen,
    kChannel,
    kComparison,
    kColorMask,
};

// The texts that int line numbers and sizes can address; longer ones are refused.
constexpr std::size_t kMaxShaderTextLength = 0x7FFFFFF0;

// Adds "Parse error: <message>" as an error at the line.
void ReportParseError(ShaderErrors& errors, int line, const char* message);

class ShaderScanner
{
public:
    // Copies the text. A text that cannot be copied (too long, no memory)
    // is reported as a parse error and scans as the end at once.
    ShaderScanner(const char* text, std::size_t length, ShaderErrors& errors);
    ~ShaderScanner();
    ShaderScanner(const ShaderScanner&) = delete;
    ShaderScanner& operator=(const ShaderScanner&) = delete;

    // The next token; the end token again and again once the text is done.
    ShaderToken Next();
    int Line() const { return m_Line; }
    ScannerMode Mode() const { return m_Mode; }
    bool Failed() const { return m_Buffer == nullptr; }

    void ReportParseError(const char* message);

private:
    bool ScanWord(ShaderToken& token);
    bool ScanNumberOrMask(ShaderToken& token);
    void SkipLineEnd();
    bool SkipBlockComment();
    bool ScanLineDirective();
    bool ScanMessageDirective(bool warning);
    bool ScanColorMaterial(ShaderToken& token);

    std::unique_ptr<char[]> m_Buffer;
    const char* m_Pos = nullptr;
    const char* m_End = nullptr;
    ShaderErrors& m_Errors;
    int m_Line = 1;
    ScannerMode m_Mode = ScannerMode::kMain;
    bool m_Ended = false;
};
} // namespace Shading
