/*
 * Runs ShaderScanner over short shader texts and compares the tokens, the final line number and
 * the recorded errors with expected ones. ScanAll calls Next() until kTokenEnd and returns a
 * Scanned; Describe turns its tokens into one string, and Messages turns its error records into
 * one string each, so a whole scan is checked by comparing plain text. The scanner reports
 * problems only through the ShaderErrors passed to it, since a failed scan ends with the same
 * token as a finished one. The last test drives the scanner directly, because it passes a length
 * that its text doesn't have.
 */
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Runtime/Shaders/Shading/ShaderScanner.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace Shading;

namespace
{
// texts[i] belongs to tokens[i]: ScanAll pushes to both in the same pass, and Describe indexes one
// with the other's position.
struct Scanned
{
    std::vector<ShaderToken> tokens;
    // The token texts, copied: the scanner's own copy ends with it.
    std::vector<std::string> texts;
    int line = 0;
    ShaderErrors errors;
};

// The end token isn't stored, so a text without tokens gives two empty lists. The size comes from
// the string, so a null byte inside the text still reaches the scanner.
Scanned ScanAll(const std::string& text)
{
    Scanned result;
    ShaderScanner scanner(text.data(), text.size(), result.errors);
    for (;;)
    {
        const ShaderToken token = scanner.Next();
        if (token.kind == kTokenEnd)
            break;
        result.tokens.push_back(token);
        result.texts.emplace_back(token.text);
    }
    // Read after the end token, so line ends behind the last stored token are counted too.
    result.line = scanner.Line();
    return result;
}

// Kinds and values written as "KIND:value" (value left out when 0), texts as "KIND'text'".
std::string Describe(const std::string& text)
{
    std::string out;
    const Scanned scanned = ScanAll(text);
    for (std::size_t i = 0; i < scanned.tokens.size(); ++i)
    {
        const ShaderToken& token = scanned.tokens[i];
        if (!out.empty())
            out += ' ';
        out += ShaderTokenName(token.kind);
        // std::to_string writes six decimals, hence NUMBER:2.000000 in the expected texts.
        if (token.kind == NUMBER)
            out += ":" + std::to_string(token.number);
        else if (token.kind == IDENTIFIER || token.kind == STRING || token.kind == BRACKETNAME)
            out += "'" + scanned.texts[i] + "'";
        else if (token.value != 0)
            out += ":" + std::to_string(token.value);
    }
    return out;
}

// Keeps the order in which GetRecords() iterates, which isn't always the order of scanning.
std::vector<std::string> Messages(const ShaderErrors& errors)
{
    std::vector<std::string> out;
    for (const ShaderErrorRecord& record : errors.GetRecords())
        out.push_back(std::to_string(record.line) + (record.warning ? " W " : " E ") + record.message);
    return out;
}
} // namespace

TEST(ShaderScanner, TokensByModeAndLongestMatch)
{
    // Each row gets a new scanner, so a word that switches the mode must stand in the same text as
    // the word it affects. In the mask rows RGB gives 14 and aaR gives 9, that is 8 for R and 1
    // for A: a repeated letter adds nothing. Block comments nest, so the text between the inner
    // and the outer closing mark is still skipped.
    const struct
    {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"SubShader SUBSHADER subshader", "SUBSHADER SUBSHADER SUBSHADER"},
        {"onion on True false", "IDENTIFIER'onion' ON ON OFF"},
        // color: main, after bind, inside a fog block.
        {"Color", "COLOR"},
        {"Bind \"c\", color", "BIND STRING'c' ',' CHANNEL:1"},
        {"Fog { Color", "FOG '{' COLOR"},
        {"Bind \"t\", TexCoord7 attr15", "BIND STRING't' ',' CHANNEL:11 IDENTIFIER'attr15'"},
        {"SetTexture [_A] { combine previous alpha", "SETTEXTURE BRACKETNAME'_A' '{' COMBINE TEXSOURCE:4"},
        {"SetTexture [_A] { previous  alpha", "SETTEXTURE BRACKETNAME'_A' '{' TEXSOURCE IDENTIFIER'alpha'"},
        {"SetTexture [_A] { one - texture double } one",
         "SETTEXTURE BRACKETNAME'_A' '{' ONE '-' TEXSOURCE:1 DOUBLE '}' BLENDFACTOR:1"},
        {"ColorMask RGB", "COLORMASK COLORMASKVALUE:14"},
        {"ColorMask 0", "COLORMASK COLORMASKVALUE"},
        {"ColorMask RGBX", "COLORMASK IDENTIFIER'RGBX'"},
        {"ColorMask aaR Blend", "COLORMASK COLORMASKVALUE:9 BLEND"},
        {"ZTest Off LEqual Less", "ZTEST OFF COMPAREFUNC:4 IDENTIFIER'Less'"},
        {"Cull Front Blend OneMinusConstantAlpha SrcAlpha, Zero",
         "CULL CULLMODE:1 BLEND BLENDFACTOR BLENDFACTOR:5 ',' BLENDFACTOR"},
        {"BlendOp LogicalOrInverted, HSLLuminosity", "BLENDOP BLENDOPVALUE:20 ',' BLENDOPVALUE:35"},
        {"Stencil { Ref 2 Comp always Pass replace ZFailBack zero }",
         "STENCIL '{' REF NUMBER:2.000000 COMP COMPAREFUNC:8 STENCILPASS STENCILOP:2 ZFAILBACK STENCILOP:1 '}'"},
        {"Fog { Mode exp2 global } pass", "FOG '{' MODE FOGMODE:3 FOGMODE:255 '}' PASS"},
        {"ColorMaterial { x } AmbientAndDiffuse Color", "COLORMATERIAL COLORMATERIALMODE:2 COLOR"},
        {"2D 3d CUBE rect any", "TEXDIMENSION:2 TEXDIMENSION:3 TEXDIMENSION:4 TEXDIMENSION:2 TEXDIMENSION:5"},
        {"SetTexture [_A] { TexGen CubeNormal }", "SETTEXTURE BRACKETNAME'_A' '{' TEXGEN TEXGENMODE '}'"},
        // Program parameter words are the main mode's alone.
        {"Vector ZTest Vector", "VECTOR ZTEST IDENTIFIER'Vector'"},
        {"-.5 +1 1.2.3 5e3", "NUMBER:-0.500000 '+' NUMBER:1.000000 NUMBER:1.200000 NUMBER:0.300000 NUMBER:5.000000 "
                             "IDENTIFIER'e3'"},
        {"- . -x", "'-' '.' '-' IDENTIFIER'x'"},
        {"[_Color] [ _Color] [a b(1,2).c]", "BRACKETNAME'_Color' '[' IDENTIFIER'_Color' ']' BRACKETNAME'a b(1,2).c'"},
        {"[_Unclosed \"open", "'[' IDENTIFIER'_Unclosed' '\"' IDENTIFIER'open'"},
        {"a /* b /* c */ d */ e", "IDENTIFIER'a' IDENTIFIER'e'"},
        {"/* a */*/", "'*' '/'"},
        {"x // comment", "IDENTIFIER'x'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(c.text), c.tokens) << c.text;
    // The explicit length keeps the null and the b in the string; the scan stops at the null
    // although the length covers b.
    EXPECT_EQ(Describe(std::string("a\0b", 3)), "IDENTIFIER'a'");
}

TEST(ShaderScanner, LineCounting)
{
    // Counting starts at 1, and a pair of differing line-end characters counts once: \r\n gives 2,
    // \n\r gives 3, the lone \r gives 4 and the last \n gives 5.
    EXPECT_EQ(ScanAll("a\r\nb\n\rc\rd\n").line, 5);
    EXPECT_EQ(ScanAll("\"one\ntwo\"").line, 2);
    // Whichever way these three characters are paired, they make two line ends, so the result is
    // 3.
    EXPECT_EQ(ScanAll("/* a\n\r\nb */").line, 3);

    // #line sets the number of the line after it.
    Scanned directive = ScanAll("#line 120\n#error here\n");
    EXPECT_EQ(Messages(directive.errors), std::vector<std::string>{"120 E here"});
    // The directive is matched in any case, and its digits are gathered across the space: 1 and 2
    // make 12.
    EXPECT_EQ(ScanAll("#LINE 1 2\r\n").line, 12);
    // Without digits the number is 0.
    EXPECT_EQ(ScanAll("#line\n").line, 0);
    // Digits past the int range saturate, and counting on does not wrap.
    EXPECT_EQ(ScanAll("#line " + std::string(300, '9') + "\n\n\n").line, INT_MAX);
}

TEST(ShaderScanner, DirectivesAndUnterminatedInput)
{
    Scanned messages = ScanAll("#warning careful now\nx\n#error  stop\n");
    // The error comes out ahead of the warning although it was scanned later.
    EXPECT_EQ(Messages(messages.errors), (std::vector<std::string>{"3 E stop", "1 W careful now"}));
    EXPECT_EQ(messages.tokens.size(), 1u);

    // In the second row the newline directly after the word doesn't end the directive. Only the
    // first row has a token, a, before the failure.
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"a /* b /* c */", "Parse error: Block comment not closed (EOF in comment)"},
        {"#warning\nx", "Parse error: #warning not terminated"},
        {"#error at the end", "Parse error: #error not terminated"},
    };
    for (const auto& c : cases)
    {
        Scanned scanned = ScanAll(c.text);
        // Must stop the test on failure, because begin() is dereferenced next.
        ASSERT_EQ(scanned.errors.GetRecords().size(), 1u) << c.text;
        EXPECT_EQ(scanned.errors.GetRecords().begin()->message, c.message);
        // The scan ends there.
        EXPECT_LE(scanned.tokens.size(), 1u) << c.text;
    }
}

TEST(ShaderScanner, TextThatCannotBeCopiedIsAParseError)
{
    ShaderErrors errors;
    const char text[] = "Shader";
    // text holds only seven bytes, so the length must be refused before anything is read from it.
    ShaderScanner scanner(text, kMaxShaderTextLength + 1, errors);
    // The refusal shows as an immediate end token plus one record, so a loop over Next() stops
    // normally and has to look at the errors.
    EXPECT_EQ(scanner.Next().kind, kTokenEnd);
    ASSERT_EQ(errors.GetRecords().size(), 1u);
    EXPECT_EQ(errors.GetRecords().begin()->message, "Parse error: shader text too large");
}
