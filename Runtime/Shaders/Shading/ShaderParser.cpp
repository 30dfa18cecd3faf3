/*
 * Turns shader text into a ParserShader by recursive descent with one token of look-ahead.
 * RunShaderParser admits one parse at a time and runs a Parser on the text. Render state flows
 * through a stack of ParserState blocks: a category, subshader or pass starts from a copy of the
 * enclosing block, its commands change that copy, and a pass takes the result before the block is
 * popped. Program slots, tag lists and passes are gathered in member buffers reused between
 * constructs. Grammar failures are recorded and thrown as ParseStop; milder errors are recorded
 * and the parse goes on.
 */
#include "Runtime/Shaders/Shading/ShaderParser.h"

#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Runtime/Shaders/Shading/ShaderScanner.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Shading
{
namespace
{
// Names become IDs only once the name table exists; before start-up a
// name would be queued by address, and these are not static texts.
FastPropertyName PropertyID(std::string_view name)
{
    FastPropertyName id;
    // A string view has no terminating zero, so the name is copied for the call. Without the table
    // the ID stays as it was constructed.
    if (FastPropertyNamesExist())
        id.Init(std::string(name).c_str());
    return id;
}

// Serves ParserState::Defaults, which has no parser at hand. Inside Parser the member of the same
// name hides it and goes through a cache.
StateValue PropertyValue(std::string_view name)
{
    StateValue value;
    value.property = PropertyID(name);
    return value;
}

// Indices, sizes and slots drop the fraction; out-of-range numbers saturate.
int ToInt(float value)
{
    // NaN fails both comparisons below and would reach the cast, where its conversion to int is
    // undefined.
    if (std::isnan(value))
        return 0;
    // 2147483648 is 2^31, the first float above INT_MAX, which a float cannot hold exactly. So 3e9
    // gives INT_MAX, while 2.9 gives 2 and -2.9 gives -2.
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return int(value);
}

// Changes the ASCII letters a to z whatever the locale; other bytes, such as those of UTF-8 text,
// pass through.
std::string Upper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = char(c - ('a' - 'A'));
    return result;
}

// Matches without regard to ASCII case: "TexCoord1" gives 4. A name outside the table gives -1.
int VertexSourceByName(std::string_view name)
{
    static const struct
    {
        const char* name;
        int source;
    } kSources[] = {{"VERTEX", 0},    {"NORMAL", 1},    {"COLOR", 2},     {"TEXCOORD", 3},
                    {"TEXCOORD1", 4}, {"TEXCOORD2", 5}, {"TEXCOORD3", 6}, {"TANGENT", 7}};
    const std::string upper = Upper(name);
    for (const auto& entry : kSources)
        if (upper == entry.name)
            return entry.source;
    return -1;
}

// Among targets 0 to 11, sources 0, 1 and 2 have one target each (0, 2 and 1), while sources 3 to
// 7 may go to 3 through 11. So 3 to 5 passes and 2 to 2 does not.
bool IsValidChannelBinding(int source, int target)
{
    return (source == 0 && target == 0) || (target >= 12 && target <= 27) || (source == 1 && target == 2) ||
           (source == 2 && target == 1) || (source >= 3 && source <= 7 && target >= 3 && target <= 11);
}

// Slots count from 1: "vp" gives 1 and "dp" gives 5. The comparison minds case, so "VP" gives -1,
// which ParseProgram turns into an error.
int ProgramSlot(std::string_view type)
{
    static const char* const kTypes[] = {"vp", "fp", "gp", "hp", "dp"};
    for (int i = 0; i < 5; ++i)
        if (type == kTypes[i])
            return i + 1;
    return -1;
}

ParserColor ColorOf(float r, float g, float b, float a)
{
    ParserColor color;
    color.r.value = r;
    color.g.value = g;
    color.b.value = b;
    color.a.value = a;
    return color;
}

// Thrown to leave nested grammar methods at once, carrying the code Run returns. The message is
// recorded before the throw, so the handler adds none.
struct ParseStop
{
    int result;
};

// m_Token is the first token not yet used: methods look at its kind to choose a branch, and
// Advance replaces it. A method that starts with Advance expects its keyword still there. The body
// and list methods start after the opening brace and leave the closing one to their caller.
class Parser
{
public:
    Parser(const char* text, std::size_t length, const ShaderParserSetup& setup, ShaderErrors& errors,
           ParserShader& shader)
        : m_Scanner(text, length, errors), m_Setup(setup), m_Errors(errors), m_Shader(shader)
    {
    }

    // Turns grammar and memory failures into a result code. Errors added through AddError do not
    // change that code, so an accepted parse can still have left errors in the list.
    int Run()
    {
        if (m_Scanner.Failed())
            return kShaderParseSyntaxError;
        try
        {
            m_States.reserve(16);
            // The bottom block of the stack. Pops are paired with pushes made later, so Current
            // has a block to return for the whole parse.
            m_States.push_back(ParserState::Defaults());
            // Loads the look-ahead before the grammar starts, since ParseShader tests m_Token at
            // once.
            Advance();
            ParseShader();
            return kShaderParseAccepted;
        }
        catch (const ParseStop& stop)
        {
            return stop.result;
        }
        catch (const std::bad_alloc&)
        {
            // Running out of memory shares its message and code with blocks nested too deeply.
            m_Scanner.ReportParseError("memory exhausted");
            return kShaderParseStackExhausted;
        }
    }

private:
    // Tokens

    void Advance() { m_Token = m_Scanner.Next(); }
    bool Is(int kind) const { return m_Token.kind == kind; }

    // Does not return, so a method with a result, such as ParsePass, can end a branch with it.
    [[noreturn]] void SyntaxError()
    {
        m_Scanner.ReportParseError("syntax error");
        throw ParseStop{kShaderParseSyntaxError};
    }

    ShaderToken Expect(int kind)
    {
        if (m_Token.kind != kind)
            SyntaxError();
        // Copied before Advance overwrites m_Token. The text in it is a view into the scanner's
        // text, so it stays valid while further tokens are read.
        const ShaderToken token = m_Token;
        Advance();
        return token;
    }

    std::string_view ExpectText(int kind) { return Expect(kind).text; }
    float ExpectNumber() { return Expect(NUMBER).number; }
    int ExpectInt() { return ToInt(ExpectNumber()); }

    // Unlike SyntaxError, these two record and return, so one run can report several problems.
    void AddError(const std::string& message) { m_Errors.Add(message, m_Scanner.Line(), false); }
    void AddWarning(const std::string& message) { m_Errors.Add(message, m_Scanner.Line(), true); }

    // The name table's look-up is an ordered search; a pass names the same
    // few properties again and again.
    FastPropertyName Property(std::string_view name)
    {
        const auto known = m_PropertyIDs.find(name);
        if (known != m_PropertyIDs.end())
            return known->second;
        const FastPropertyName id = PropertyID(name);
        // The key is the view itself, not a copy of the name. Names given here have to come from
        // the scanner's text; a view of a temporary string would leave a dangling key.
        m_PropertyIDs.emplace(name, id);
        return id;
    }

    // Records which property to read and leaves the number in the value at its default.
    StateValue PropertyValue(std::string_view name)
    {
        StateValue value;
        value.property = Property(name);
        return value;
    }

    int TagID(std::string_view name) const
    {
        // With no callback set, names have no ID; ParseTagList then drops the tags and the maps
        // stay as they were.
        return m_Setup.getTagID ? m_Setup.getTagID(std::string(name).c_str()) : -1;
    }

    // The state stack

    ParserState& Current() { return m_States.back(); }

    void PushParserState()
    {
        // The defaults at the bottom count too: with a limit of 100, 99 blocks could be open at
        // once.
        if (m_States.size() >= std::size_t(kMaxOpenParserBlocks))
        {
            m_Scanner.ReportParseError("memory exhausted");
            throw ParseStop{kShaderParseStackExhausted};
        }
        // Copied into a local first, because growing the vector moves the block that back() refers
        // to.
        ParserState copy = m_States.back();
        m_States.push_back(std::move(copy));
    }

    void PopParserState() { m_States.pop_back(); }

    // Shader, items and subshaders

    void ParseShader()
    {
        Expect(SHADER);
        m_Shader.name = std::string(ExpectText(STRING));
        Expect('{');
        // Properties have this one place, ahead of the categories and subshaders; further down the
        // keyword is a syntax error.
        if (Is(PROPERTIES))
            ParseProperties();
        ParseShaderItems();
        // ParseShaderItems has taken the shader's closing brace, so text after it is refused here,
        // with the shader already filled in.
        if (!Is(kTokenEnd))
            SyntaxError();
    }

    // Categories nest without recursion: the open ones are counted here and
    // their state blocks kept on the state stack.
    void ParseShaderItems()
    {
        // At the top of the loop the state stack holds openCategories + 1 blocks: the defaults and
        // one for each open category. That is why a closing brace with the count at 0 ends the
        // shader and pops nothing.
        int openCategories = 0;
        for (;;)
        {
            switch (m_Token.kind)
            {
            case CATEGORY:
                Advance();
                Expect('{');
                PushParserState();
                ++openCategories;
                // A category's state commands are read here, right after its brace. One that
                // follows a subshader reaches the default branch below and is a syntax error.
                ParseStateList();
                break;
            case SUBSHADER:
                ParseSubShader();
                break;
            case FALLBACK:
                Advance();
                if (Is(OFF))
                {
                    m_Shader.fallbackOff = true;
                    Advance();
                    break;
                }
                m_Shader.fallback = std::string(ExpectText(STRING));
                if (Is(','))
                {
                    Advance();
                    // The number after the name is checked for and dropped: Fallback "X", 1 acts
                    // like Fallback "X".
                    ExpectNumber();
                }
                break;
            case DEPENDENCY:
            {
                Advance();
                ParserDependency dependency;
                dependency.name = std::string(ExpectText(STRING));
                Expect('=');
                dependency.shaderName = std::string(ExpectText(STRING));
                m_Shader.dependencies.push_back(std::move(dependency));
                break;
            }
            case CUSTOMEDITOR:
                Advance();
                m_Shader.customEditor = std::string(ExpectText(STRING));
                break;
            case '}':
                Advance();
                if (openCategories == 0)
                    return;
                PopParserState();
                --openCategories;
                break;
            default:
                SyntaxError();
            }
        }
    }

    void ParseSubShader()
    {
        Advance();
        Expect('{');
        PushParserState();
        auto subShader = std::make_unique<ParserSubShader>();
        // Gathered first, so that the subshader's list is allocated once.
        m_Passes.clear();
        // The body runs at least once, so a subshader without a pass is a syntax error. State
        // commands after the last pass are one too, since ParsePass then finds the closing brace.
        do
        {
            // Commands between passes change the subshader's block and so reach the later passes.
            // With LOD 200, a pass, LOD 100 and a second pass, the passes get 200 and 100.
            ParseStateList();
            m_Passes.push_back(ParsePass());
        } while (!Is('}'));
        subShader->passes.reserve(m_Passes.size());
        for (auto& pass : m_Passes)
            subShader->passes.push_back(std::move(pass));
        m_Passes.clear();
        // Read after the last pass, so the subshader itself gets the final values, 100 in the LOD
        // example above, and before the pop that drops them.
        subShader->tags = Current().tags;
        subShader->lod = Current().lod;
        Advance();
        PopParserState();
        m_Shader.subShaders.push_back(std::move(subShader));
    }

    std::unique_ptr<ParserBasePass> ParsePass()
    {
        switch (m_Token.kind)
        {
        case PASS:
        {
            Advance();
            Expect('{');
            PushParserState();
            // A program command may also have run in a category's or subshader's state list.
            // Emptying the slots keeps such programs, and what the last move left, out of this
            // pass.
            for (auto& slot : m_Slots)
                slot.reset();
            ParseStateList();
            std::vector<ParserTextureStage> stages = ParseTextureStages();
            // Texture stages come last in a pass: a state command after one is neither a stage nor
            // the closing brace and stops the parse here.
            if (!Is('}'))
                SyntaxError();
            auto pass = std::make_unique<ParserPass>();
            // A reference into the state stack, so the fields have to be copied out before
            // PopParserState destroys the block.
            const ParserState& state = Current();
            pass->name = state.name;
            pass->state = state;
            pass->tags = state.tags;
            pass->lod = state.lod;
            pass->textureStages = std::move(stages);
            pass->programs = std::move(m_Slots);
            Advance();
            PopParserState();
            return pass;
        }
        case GRABPASS:
        {
            Advance();
            Expect('{');
            // A grab pass opens no state block and so inherits nothing from the subshader. Its
            // entries come in whatever order, and a repeated name or texture replaces the earlier
            // one.
            auto grab = std::make_unique<ParserGrabPass>();
            for (;;)
            {
                if (Is(TAGS))
                {
                    Advance();
                    Expect('{');
                    ParseTagList();
                    Expect('}');
                    MergeTags(grab->tags);
                }
                else if (Is(NAME))
                {
                    Advance();
                    // Upper-cased as in the Name state command, so spellings that differ in ASCII
                    // case give the same pass name.
                    grab->name = Upper(ExpectText(STRING));
                }
                else if (Is(STRING))
                    grab->textureName = std::string(ExpectText(STRING));
                else if (Is('}'))
                {
                    Advance();
                    return grab;
                }
                else
                    SyntaxError();
            }
        }
        case USEPASS:
        {
            Advance();
            auto use = std::make_unique<ParserUsePass>();
            // Kept whole: the runtime splits it and looks the whole shader name up.
            use->name = std::string(ExpectText(STRING));
            return use;
        }
        default:
            SyntaxError();
        }
    }

    // Properties

    void ParseProperties()
    {
        Advance();
        Expect('{');
        std::vector<ParserProperty> properties;
        while (!Is('}'))
            properties.push_back(ParseProperty());
        Advance();
        // Handed over after the closing brace, so a parse that stops inside the block leaves the
        // shader's own list untouched.
        m_Shader.properties = std::move(properties);
    }

    void ParseDefaultVector(float* out)
    {
        Expect('(');
        out[0] = ExpectNumber();
        Expect(',');
        out[1] = ExpectNumber();
        Expect(',');
        out[2] = ExpectNumber();
        // The fourth number is optional: (1, 0, 0) is stored as 1, 0, 0, 1.
        out[3] = 1.0f;
        if (Is(','))
        {
            Advance();
            out[3] = ExpectNumber();
        }
        Expect(')');
    }

    ParserProperty ParseProperty()
    {
        static const struct
        {
            const char* name;
            int flag;
        } kFlags[] = {{"HideInInspector", kParserPropHideInInspector},
                      {"PerRendererData", kParserPropPerRendererData},
                      {"NoScaleOffset", kParserPropNoScaleOffset},
                      {"Normal", kParserPropNormal},
                      {"HDR", kParserPropHDR},
                      {"Gamma", kParserPropGamma},
                      {"sRGB", kParserPropGamma}};
        ParserProperty property;
        // Several attributes may precede a name. Known ones are matched without regard to case and
        // combined as flag bits; others are kept as text in source order.
        while (Is(BRACKETNAME))
        {
            const std::string attribute(m_Token.text);
            int flag = 0;
            for (const auto& entry : kFlags)
                if (StrICmp(attribute.c_str(), entry.name) == 0)
                    flag = entry.flag;
            if (flag != 0)
                property.flags |= flag;
            else
                property.attributes.push_back(attribute);
            Advance();
        }
        property.name = std::string(ExpectText(IDENTIFIER));
        Expect('(');
        property.description = std::string(ExpectText(STRING));
        Expect(',');
        switch (m_Token.kind)
        {
        case COLOR:
        case VECTOR:
            property.type = Is(COLOR) ? kParserPropColor : kParserPropVector;
            Advance();
            Expect(')');
            Expect('=');
            ParseDefaultVector(property.defaultValue);
            break;
        case FLOAT:
            Advance();
            Expect(')');
            Expect('=');
            // The default decides the type: a Float property with a parenthesised default becomes
            // a vector property.
            if (Is(NUMBER))
            {
                property.type = kParserPropFloat;
                property.defaultValue[0] = ExpectNumber();
            }
            else
            {
                property.type = kParserPropVector;
                ParseDefaultVector(property.defaultValue);
            }
            break;
        case RANGE:
            Advance();
            Expect('(');
            // The default goes first and the limits after it: a range of 0 to 8 with default 2 is
            // stored as 2, 0, 8. The default is not compared with the limits.
            property.type = kParserPropRange;
            property.defaultValue[1] = ExpectNumber();
            Expect(',');
            property.defaultValue[2] = ExpectNumber();
            Expect(')');
            Expect(')');
            Expect('=');
            property.defaultValue[0] = ExpectNumber();
            break;
        case TEXDIMENSION:
            property.type = kParserPropTexture;
            // Taken before Advance, which replaces the token holding the dimension.
            property.textureDimension = m_Token.value;
            Advance();
            Expect(')');
            Expect('=');
            property.defaultTexture = std::string(ExpectText(STRING));
            if (Is('{'))
            {
                Advance();
                ParseTextureOptions();
                Expect('}');
            }
            break;
        default:
            SyntaxError();
        }
        return property;
    }

    // Options are accepted and leave no trace in the property beyond the warnings. The first token
    // that is not an option ends the list, and the caller's check for the closing brace judges it.
    void ParseTextureOptions()
    {
        for (;;)
        {
            if (Is(TEXDIMENSION) || Is(LIGHTMAPMODE))
                Advance();
            else if (Is(TEXGEN))
            {
                Advance();
                Expect(TEXGENMODE);
                AddWarning("Fixed function TexGen used; it doesn't do anything now");
            }
            else if (Is(MATRIX))
            {
                Advance();
                const std::string name(ExpectText(BRACKETNAME));
                AddWarning(Format("Fixed function texture matrix '%s' used; they don't do anything now", name.c_str()));
            }
            else
                return;
        }
    }

    // Values

    StateValue ParseValue()
    {
        if (Is(BRACKETNAME))
            return PropertyValue(ExpectText(BRACKETNAME));
        return StateValue(ExpectNumber());
    }

    // A bracketed property or the value token's integer.
    StateValue ParseTokenValue(int kind)
    {
        if (Is(BRACKETNAME))
            return PropertyValue(ExpectText(BRACKETNAME));
        return StateValue(float(Expect(kind).value));
    }

    // Takes a property where ParseOnOff cannot: its result is a StateValue that can name one,
    // while ParseOnOff fills plain flags that need their answer now.
    StateValue ParseSwitch()
    {
        if (Is(BRACKETNAME))
            return PropertyValue(ExpectText(BRACKETNAME));
        if (Is(ON))
        {
            Advance();
            return StateValue(1.0f);
        }
        Expect(OFF);
        return StateValue(0.0f);
    }

    bool ParseOnOff()
    {
        if (Is(ON))
        {
            Advance();
            return true;
        }
        Expect(OFF);
        return false;
    }

    ParserColor ParseColor()
    {
        ParserColor color;
        if (Is(BRACKETNAME))
        {
            // One property supplies the whole colour, and the four components keep their defaults.
            // In the bracketed form below, single components may name properties of their own.
            color.property = Property(ExpectText(BRACKETNAME));
            return color;
        }
        Expect('(');
        color.r = ParseValue();
        Expect(',');
        color.g = ParseValue();
        Expect(',');
        color.b = ParseValue();
        // Alpha is 1 when three components are given.
        color.a = StateValue(1.0f);
        if (Is(','))
        {
            Advance();
            color.a = ParseValue();
        }
        Expect(')');
        return color;
    }

    // Into m_TagList, which keeps its room from one list to the next.
    void ParseTagList()
    {
        ParserTagMap::Map& tags = m_TagList;
        tags.clear();
        while (Is(IDENTIFIER) || Is(STRING))
        {
            const int kind = m_Token.kind;
            const std::string_view key = ExpectText(kind);
            Expect('=');
            // The value has to be of the same token kind as its key: a quoted key takes a quoted
            // value, a bare one a bare value.
            const std::string_view value = ExpectText(kind);
            const int keyID = TagID(key);
            const int valueID = TagID(value);
            // A key without an ID is dropped, whereas a value without one is still stored, as -1.
            if (keyID != -1)
                ParserTagMap::Set(tags, keyID, valueID);
        }
    }

    // m_TagList into the tags. Passes of a subshader mostly repeat the same
    // Tags over the same inherited ones: the maps are immutable and shared,
    // so a merge already made is taken again instead of built anew.
    void MergeTags(ParserTagMap& tags)
    {
        if (m_TagList.empty())
            return;
        // Entries not filled yet cannot match: their added list is empty, and m_TagList is not at
        // this point.
        for (TagMerge& merge : m_TagMerges)
            if (&merge.base.entries() == &tags.entries() && merge.added == m_TagList)
            {
                tags = merge.result;
                return;
            }
        // The four entries are overwritten in turn, so the fifth new merge replaces the first.
        TagMerge& merge = m_TagMerges[m_NextTagMerge];
        m_NextTagMerge = (m_NextTagMerge + 1) % kTagMerges;
        // Has to happen before InsertAbsent, which changes tags; afterwards the old map could no
        // longer be recorded as the base of this merge.
        merge.base = tags;
        merge.added = m_TagList;
        tags.InsertAbsent(m_TagList);
        merge.result = tags;
    }

    // Render state

    void ParseStateList()
    {
        // Stops at the first token that starts no state command, without consuming it. The caller
        // decides whether that token may stand there.
        while (ParseStateCommand())
        {
        }
    }

    bool ParseStateCommand()
    {
        // A reference into the state stack. It holds for the whole command because nothing called
        // from here pushes or pops a block; a command that did would leave it dangling.
        ParserState& state = Current();
        switch (m_Token.kind)
        {
        case LOD:
            Advance();
            state.lod = ExpectInt();
            return true;
        case NAME:
            Advance();
            state.name = Upper(ExpectText(STRING));
            return true;
        case TAGS:
        {
            Advance();
            Expect('{');
            ParseTagList();
            Expect('}');
            MergeTags(state.tags);
            return true;
        }
        case BINDCHANNELS:
            Advance();
            Expect('{');
            ParseBindList(state.channels);
            Expect('}');
            return true;
        case MATERIAL:
            Advance();
            Expect('{');
            ParseMaterialBody(state);
            Expect('}');
            return true;
        case FOG:
            Advance();
            Expect('{');
            ParseFogBody(state);
            Expect('}');
            return true;
        case STENCIL:
            Advance();
            Expect('{');
            ParseStencilBody(state);
            Expect('}');
            return true;
        case COLOR:
            Advance();
            state.color = ParseColor();
            return true;
        case LIGHTING:
            Advance();
            state.lighting = ParseOnOff();
            return true;
        case SEPARATESPECULAR:
            Advance();
            state.separateSpecular = ParseOnOff();
            return true;
        case ALPHATOMASK:
            Advance();
            state.alphaToMask = ParseSwitch();
            return true;
        case ZTEST:
            Advance();
            // On and Off are tokens of their own and not comparison functions, so they are handled
            // before ParseTokenValue, which would refuse them.
            if (Is(ON) || Is(OFF))
            {
                state.zTest = StateValue(Is(ON) ? 4.0f : 0.0f);
                Advance();
            }
            else
                state.zTest = ParseTokenValue(COMPAREFUNC);
            return true;
        case ZWRITE:
            Advance();
            state.zWrite = ParseSwitch();
            return true;
        case COLORMATERIAL:
            Advance();
            state.colorMaterial = Expect(COLORMATERIALMODE).value;
            return true;
        case COLORMASK:
            Advance();
            if (Is(OFF))
            {
                Advance();
                state.colorMask = StateValue(0.0f);
            }
            else
                state.colorMask = ParseTokenValue(COLORMASKVALUE);
            return true;
        case ALPHATEST:
            Advance();
            if (Is(ON))
            {
                Advance();
                state.alphaTestFunction = 4;
                state.alphaTestReference = ParseValue();
            }
            else if (Is(OFF))
            {
                Advance();
                // The reference keeps the value inherited from the enclosing block.
                state.alphaTestFunction = 0;
            }
            else
            {
                state.alphaTestFunction = ToInt(ParseTokenValue(COMPAREFUNC).value);
                state.alphaTestReference = ParseValue();
            }
            return true;
        case CULL:
            Advance();
            if (Is(OFF))
            {
                Advance();
                state.cull = StateValue(0.0f);
            }
            else
                state.cull = ParseTokenValue(CULLMODE);
            return true;
        case BLEND:
            Advance();
            if (Is(OFF))
            {
                Advance();
                state.blendSrcRGB = state.blendSrcAlpha = StateValue(1.0f);
                state.blendDstRGB = state.blendDstAlpha = StateValue(0.0f);
                return true;
            }
            state.blendSrcRGB = ParseTokenValue(BLENDFACTOR);
            state.blendDstRGB = ParseTokenValue(BLENDFACTOR);
            if (Is(','))
            {
                Advance();
                state.blendSrcAlpha = ParseTokenValue(BLENDFACTOR);
                state.blendDstAlpha = ParseTokenValue(BLENDFACTOR);
            }
            else
            {
                // Without a comma the alpha factors follow the colour ones, property names
                // included: a source read from a property drives both colour and alpha.
                state.blendSrcAlpha = state.blendSrcRGB;
                state.blendDstAlpha = state.blendDstRGB;
            }
            return true;
        case BLENDOP:
            Advance();
            state.blendOpRGB = ParseTokenValue(BLENDOPVALUE);
            if (Is(','))
            {
                Advance();
                state.blendOpAlpha = ParseTokenValue(BLENDOPVALUE);
            }
            else
                state.blendOpAlpha = state.blendOpRGB;
            return true;
        case OFFSET:
            Advance();
            state.offsetFactor = ParseValue();
            Expect(',');
            state.offsetUnits = ParseValue();
            return true;
        case GPUPROGRAMID:
            Advance();
            state.gpuProgramID = ExpectInt();
            return true;
        case PROGRAM:
            // No Advance here, unlike the other cases, because ParseProgram steps past the keyword
            // itself. The program goes to m_Slots, not into the state block.
            ParseProgram();
            return true;
        default:
            return false;
        }
    }

    void ParseBindList(ParserChannelBindings& channels)
    {
        // Gathered apart from the inherited bindings, so that the merge below can tell which
        // targets this list names.
        ParserChannelBindings list;
        do
        {
            Expect(BIND);
            const int source = VertexSourceByName(ExpectText(STRING));
            Expect(',');
            const int target = Expect(CHANNEL).value;
            if (IsValidChannelBinding(source, target))
                list.Bind(source, target);
            else
                m_Errors.Add(Format("Invalid channel binding (%d to %d)", source, target), 0, false);
        } while (Is(BIND));
        // Targets named in the list replace inherited ones and the rest stay. With targets 0 and 3
        // inherited (mask 0x09) and 3 and 4 listed (0x18), the mask becomes 0x19 and target 3
        // takes its new source.
        for (int target = 0; target < ParserChannelBindings::kTargetCount; ++target)
            if (list.targetMask & (1u << target))
                channels.source[target] = list.source[target];
        channels.targetMask |= list.targetMask;
        channels.sourceMask |= list.sourceMask;
    }

    // The blocks own their fields: reading the body straight into the
    // current block is the same as filling a copy and copying them back.
    void ParseMaterialBody(ParserState& state)
    {
        for (;;)
        {
            switch (m_Token.kind)
            {
            case AMBIENT:
                Advance();
                state.ambient = ParseColor();
                break;
            case DIFFUSE:
                Advance();
                state.diffuse = ParseColor();
                break;
            case SPECULAR:
                Advance();
                state.specular = ParseColor();
                break;
            case EMISSION:
                Advance();
                state.emission = ParseColor();
                break;
            case SHININESS:
                Advance();
                state.shininess = ParseValue();
                break;
            // Entries not named keep their inherited colours. An unknown token is left for the
            // caller, whose check for the closing brace makes it a syntax error.
            default:
                return;
            }
        }
    }

    void ParseFogBody(ParserState& state)
    {
        for (;;)
        {
            switch (m_Token.kind)
            {
            case COLOR:
                Advance();
                state.fogColor = ParseColor();
                break;
            case MODE:
                Advance();
                state.fogMode = Expect(FOGMODE).value;
                break;
            case DENSITY:
                Advance();
                state.fogDensity = ParseValue();
                break;
            case RANGE:
                Advance();
                // Two values with a comma and no parentheses, unlike the Range of a property. Both
                // may name properties.
                state.fogStart = ParseValue();
                Expect(',');
                state.fogEnd = ParseValue();
                break;
            default:
                return;
            }
        }
    }

    void ParseStencilBody(ParserState& state)
    {
        for (;;)
        {
            // The switch picks the field and the kind of value, and one assignment below reads it.
            // Kind 0 marks a plain number; entries that set no kind take a stencil operation.
            StateValue* target = nullptr;
            int kind = STENCILOP;
            switch (m_Token.kind)
            {
            case REF:
                target = &state.stencilRef, kind = 0;
                break;
            case READMASK:
                target = &state.stencilReadMask, kind = 0;
                break;
            case WRITEMASK:
                target = &state.stencilWriteMask, kind = 0;
                break;
            case COMP:
                target = &state.stencilComp, kind = COMPAREFUNC;
                break;
            case COMPFRONT:
                target = &state.stencilCompFront, kind = COMPAREFUNC;
                break;
            case COMPBACK:
                target = &state.stencilCompBack, kind = COMPAREFUNC;
                break;
            case STENCILPASS:
                target = &state.stencilPass;
                break;
            case FAIL:
                target = &state.stencilFail;
                break;
            case ZFAIL:
                target = &state.stencilZFail;
                break;
            case PASSFRONT:
                target = &state.stencilPassFront;
                break;
            case FAILFRONT:
                target = &state.stencilFailFront;
                break;
            case ZFAILFRONT:
                target = &state.stencilZFailFront;
                break;
            case PASSBACK:
                target = &state.stencilPassBack;
                break;
            case FAILBACK:
                target = &state.stencilFailBack;
                break;
            case ZFAILBACK:
                target = &state.stencilZFailBack;
                break;
            // Leaves before the Advance below, so the caller still sees the token that ended the
            // body.
            default:
                return;
            }
            Advance();
            *target = kind == 0 ? ParseValue() : ParseTokenValue(kind);
        }
    }

    // Texture stages

    std::vector<ParserTextureStage> ParseTextureStages()
    {
        std::vector<ParserTextureStage> stages;
        // Stages are kept in source order. A stage without braces is valid and has the default
        // settings with its texture name.
        while (Is(SETTEXTURE))
        {
            Advance();
            ParserTextureStage stage;
            stage.textureName = Property(ExpectText(BRACKETNAME));
            if (Is('{'))
            {
                Advance();
                ParseStageBody(stage);
                Expect('}');
            }
            stages.push_back(stage);
        }
        return stages;
    }

    void ParseStageBody(ParserTextureStage& stage)
    {
        for (;;)
        {
            if (Is(CONSTANTCOLOR))
            {
                Advance();
                stage.constantColor = ParseColor();
                stage.hasConstantColor = true;
            }
            else if (Is(COMBINE))
            {
                Advance();
                // One combiner serves both colour and alpha unless a second follows the comma.
                stage.colorCombiner = stage.alphaCombiner = ParseCombiner();
                if (Is(','))
                {
                    Advance();
                    // Sets bit 2 in both the source A and the source B field: 0x02010102 becomes
                    // 0x02050106.
                    stage.alphaCombiner = ParseCombiner() | 0x00040004;
                }
            }
            else if (Is(MATRIX))
            {
                Advance();
                const std::string name(ExpectText(BRACKETNAME));
                // This one name has an effect and is compared with its case; other matrices get
                // the warning and leave the stage unchanged.
                if (name == "orvex_LightmapMatrix")
                    stage.usesLightmapMatrix = true;
                else
                    AddWarning(
                        Format("Fixed function texture matrix '%s' used; they don't do anything now", name.c_str()));
            }
            else
                return;
        }
    }

    // An inverted source, written as one minus the source, is the source's code plus 8: code 3
    // becomes 11.
    int ParseSource()
    {
        if (Is(ONE))
        {
            Advance();
            Expect('-');
            return Expect(TEXSOURCE).value + 8;
        }
        return Expect(TEXSOURCE).value;
    }

    // scale << 24 | source A << 16 | operation << 8 | source B (or C).
    int ParseCombiner()
    {
        // With source codes 1 and 2, a product that is doubled gives scale 2, A 1, operation 1 and
        // B 2, packed as 0x02010102. A lone source 3 has operation and B at 0 and gives
        // 0x01030000.
        const int a = ParseSource();
        int operation = 0;
        int b = 0;
        switch (m_Token.kind)
        {
        case '+':
            Advance();
            if (Is('-'))
            {
                Advance();
                // The minus is dropped after the warning, and the combiner is stored as a plain
                // sum.
                AddWarning("Support for SetTexture combiner +- has been removed");
            }
            operation = 2;
            b = ParseSource();
            break;
        case '-':
            Advance();
            operation = 4;
            b = ParseSource();
            break;
        case DOT3:
        case DOT3RGBA:
            AddWarning(Is(DOT3) ? "Support for SetTexture combiner dot3 has been removed"
                                : "Support for SetTexture combiner dot3rgba has been removed");
            Advance();
            // Both dot products are stored with the operation code of a plain sum, so the stage
            // still gets a valid combiner after the warning.
            operation = 2;
            b = ParseSource();
            break;
        case LERP:
            Advance();
            Expect('(');
            // The factor in parentheses shares the operation byte: A 1, factor 2 and B 3 give
            // 0x01018203.
            operation = 0x80 + Expect(TEXSOURCE).value;
            Expect(')');
            b = ParseSource();
            break;
        case '*':
            Advance();
            b = ParseSource();
            operation = 1;
            if (Is('+') || Is('-'))
            {
                const bool minus = Is('-');
                Advance();
                if (minus)
                    AddWarning("Support for SetTexture combiner *- has been removed");
                else if (Is('-'))
                {
                    Advance();
                    AddWarning("Support for SetTexture combiner *+- has been removed");
                }
                // A product followed by a third source moves its second source into the operation
                // byte, and the third takes the low byte: sources 1, 2 and 3 give 0x0101A203. The
                // forms with a minus end up with the same code.
                operation = 0xA0 + b;
                b = ParseSource();
            }
            break;
        default:
            break;
        }
        int scale = 1;
        if (Is(DOUBLE) || Is(QUAD))
        {
            scale = Is(DOUBLE) ? 2 : 4;
            Advance();
        }
        return scale << 24 | a << 16 | operation << 8 | b;
    }

    // Programs

    void ParseProgram()
    {
        Advance();
        const std::string type(ExpectText(STRING));
        Expect('{');
        // The body is read before the type is judged, so an unknown type costs one error and the
        // parse can go on behind the closing brace.
        std::unique_ptr<ParserProgram> program = ParseSubProgramList();
        if (!Is('}'))
            SyntaxError();
        const int slot = ProgramSlot(type);
        if (slot < 0)
            AddError("Shader program had errors");
        else
        {
            if (m_Slots[slot])
                AddError(Format("Shader program of type '%s' already exists", type.c_str()));
            // On a duplicate the later program replaces the earlier one, next to the error just
            // added.
            m_Slots[slot] = std::move(program);
        }
        // Comes after the errors, since AddError uses the scanner's line at the time of the call
        // and reading on could move it.
        Advance();
    }

    // May return a program with no sub-programs, when there were no blocks or the setup excluded
    // them; the slot is then still filled.
    std::unique_ptr<ParserProgram> ParseSubProgramList()
    {
        auto program = std::make_unique<ParserProgram>();
        while (Is(SUBPROGRAM))
        {
            Advance();
            m_Skip = false;
            if (Is(STRING))
            {
                const std::string blockName(m_Token.text);
                Advance();
                // Asked just for blocks with a name: a block without one is kept for every
                // renderer, as is a named one when no callback is set.
                m_Skip = m_Setup.isApiExcluded && m_Setup.isApiExcluded(blockName.c_str(), m_Setup.renderer);
            }
            Expect('{');
            std::unique_ptr<ParserSubProgram> subProgram = ParseSubProgramBody(!m_Skip);
            if (!Is('}'))
                SyntaxError();
            // Null for an excluded block, which has still been checked for syntax.
            if (subProgram)
                program->subPrograms.push_back(std::move(subProgram));
            m_Skip = false;
            Advance();
        }
        return program;
    }

    static void AddVectorParam(ParserSubProgram& sub, std::string_view name, int type, int index, int dimension)
    {
        // Parameters belong to the constant buffer opened last, or to the sub-program itself while
        // there is none. The order of the text therefore decides the owner, and nothing leads back
        // to the sub-program's own list after the first buffer.
        auto& params = sub.constantBuffers.empty() ? sub.vectorParams : sub.constantBuffers.back().vectorParams;
        if (params.capacity() == 0)
            params.reserve(8);
        params.push_back({std::string(name), type, index, dimension});
    }

    static void AddMatrixParam(ParserSubProgram& sub, std::string_view name, int type, int index, int rows)
    {
        // Ownership follows the same rule as for vectors.
        auto& params = sub.constantBuffers.empty() ? sub.matrixParams : sub.constantBuffers.back().matrixParams;
        if (params.capacity() == 0)
            params.reserve(4);
        params.push_back({std::string(name), type, index, rows});
    }

    // A skipped block is read the same way into a sub-program that is then
    // dropped; only the keyword registry is left alone for it.
    std::unique_ptr<ParserSubProgram> ParseSubProgramBody(bool keep)
    {
        auto sub = std::make_unique<ParserSubProgram>();
        for (;;)
        {
            const int kind = m_Token.kind;
            switch (kind)
            {
            case STRING:
                // A second source string in the block replaces the first.
                sub->source = std::string(ExpectText(STRING));
                break;
            case BIND:
            {
                Advance();
                const int source = VertexSourceByName(ExpectText(STRING));
                sub->channels.Bind(source, Expect(CHANNEL).value);
                break;
            }
            case FLOAT:
            case VECTOR:
            case SCALARINT:
            case VECTORINT:
            case SCALARBOOL:
            case VECTORBOOL:
            case SCALARHALF:
            case VECTORHALF:
            case SCALARSHORT:
            case VECTORSHORT:
            {
                Advance();
                const int index = ExpectInt();
                const std::string_view name = ExpectText(BRACKETNAME);
                // Scalars and vectors share one type code: 0 float, 1 int, 2 bool, 3 half, 4
                // short. The matrices below use 0 and 3 of the same codes.
                const int type = (kind == FLOAT || kind == VECTOR)            ? 0
                                 : (kind == SCALARINT || kind == VECTORINT)   ? 1
                                 : (kind == SCALARBOOL || kind == VECTORBOOL) ? 2
                                 : (kind == SCALARHALF || kind == VECTORHALF) ? 3
                                                                              : 4;
                // Scalars have dimension 1. A float vector has 4 unless a number follows its name,
                // and the other vectors must give the number.
                int dimension = 1;
                if (kind == VECTOR)
                {
                    dimension = 4;
                    if (Is(NUMBER))
                        dimension = ExpectInt();
                }
                else if (kind == VECTORINT || kind == VECTORBOOL || kind == VECTORHALF || kind == VECTORSHORT)
                    dimension = ExpectInt();
                AddVectorParam(*sub, name, type, index, dimension);
                break;
            }
            case MATRIX:
            case MATRIXHALF:
            {
                Advance();
                const int index = ExpectInt();
                const std::string_view name = ExpectText(BRACKETNAME);
                // The row count is optional, and the next token tells: a number belongs to this
                // matrix, while other kinds start the next entry.
                const int rows = Is(NUMBER) ? ExpectInt() : 4;
                AddMatrixParam(*sub, name, kind == MATRIX ? 0 : 3, index, rows);
                break;
            }
            case SETTEXTURE:
            {
                Advance();
                ParserTextureParam param;
                const bool numbered = Is(NUMBER);
                if (numbered)
                    param.index = ExpectInt();
                param.name = std::string(ExpectText(BRACKETNAME));
                param.dimension = Expect(TEXDIMENSION).value;
                // Without a number the texture takes its position in the list, so the third one
                // gets index 2. Computed before the parameter is added, which would raise the
                // count.
                if (!numbered)
                    param.index = int(sub->textureParams.size());
                // A separate sampler number is read in the numbered form alone; otherwise the
                // sampler shares the texture's index.
                param.samplerIndex = numbered && Is(NUMBER) ? ExpectInt() : param.index;
                if (sub->textureParams.capacity() == 0)
                    sub->textureParams.reserve(4);
                sub->textureParams.push_back(std::move(param));
                break;
            }
            case KEYWORDS:
                Advance();
                Expect('{');
                // A second keyword list in a block replaces the first instead of adding to it.
                sub->keywords.reset();
                while (Is(STRING))
                {
                    if (keep && m_Setup.getKeywordIndex)
                    {
                        const int index = m_Setup.getKeywordIndex(std::string(m_Token.text).c_str());
                        // Keeps a negative index or one beyond the set's size from reaching set();
                        // such a keyword is left out without a message.
                        if (index >= 0 && index < int(sub->keywords.size()))
                            sub->keywords.set(std::size_t(index));
                    }
                    Advance();
                }
                Expect('}');
                break;
            case CONSTBUFFER:
            {
                Advance();
                ParserConstantBuffer buffer;
                buffer.name = std::string(ExpectText(STRING));
                buffer.size = ExpectInt();
                // From here on, vector and matrix parameters go into this buffer until the next
                // one opens.
                sub->constantBuffers.push_back(std::move(buffer));
                break;
            }
            case BINDCB:
            {
                Advance();
                // Ties a buffer name to a bind index. The name is not checked against the buffers
                // declared in this block.
                ParserConstantBufferBinding binding;
                binding.name = std::string(ExpectText(STRING));
                binding.bindIndex = ExpectInt();
                sub->constantBufferBindings.push_back(std::move(binding));
                break;
            }
            case SETBUFFER:
            {
                Advance();
                ParserBufferParam param;
                param.index = ExpectInt();
                param.name = std::string(ExpectText(BRACKETNAME));
                sub->bufferParams.push_back(std::move(param));
                break;
            }
            default:
                // Reached by the closing brace and by unknown tokens alike; the caller tells them
                // apart. A skipped block returns null so that it is not added to the program.
                if (!keep)
                    sub.reset();
                return sub;
            }
        }
    }

    // Declared before the members that hold views into its text, so it is destroyed after them.
    ShaderScanner m_Scanner;
    ShaderToken m_Token;
    // A reference, as are the errors and the shader: the caller's objects have to outlive the
    // parser.
    const ShaderParserSetup& m_Setup;
    ShaderErrors& m_Errors;
    ParserShader& m_Shader;
    // Defaults at the bottom, then one block for each open category, subshader and pass; the last
    // one receives the state commands.
    std::vector<ParserState> m_States;
    // The programs of the pass being read: filled by ParseProgram, moved into the pass by
    // ParsePass.
    ParserProgramSlots m_Slots;
    // Holds the list read last, from ParseTagList until MergeTags; the next list clears it.
    ParserTagMap::Map m_TagList;
    // The last merges: what was there (kept alive, so that its address
    // names it), what was added and the result.
    struct TagMerge
    {
        ParserTagMap base, result;
        ParserTagMap::Map added;
    };
    // Kept small because MergeTags compares the entries one after another.
    static constexpr int kTagMerges = 4;
    TagMerge m_TagMerges[kTagMerges];
    int m_NextTagMerge = 0;
    // Passes of the subshader being read. After a parse that stopped midway they are freed with
    // the parser and do not reach the shader.
    std::vector<std::unique_ptr<ParserBasePass>> m_Passes;
    // Views into the scanner's copy of the text, which outlives the parse.
    std::unordered_map<std::string_view, FastPropertyName> m_PropertyIDs;
    // Set while a sub-program block for another renderer is read.
    bool m_Skip = false;
};

// True while a parse is running in this process. A second parse is refused rather than made to
// wait, also when a callback of the running one starts it on the same thread.
std::atomic<bool> s_ParseRunning{false};
} // namespace

ParserState ParserState::Defaults()
{
    ParserState state;
    state.color = ColorOf(0, 0, 0, 1.1f);
    state.diffuse = state.ambient = state.specular = state.emission = ColorOf(0, 0, 0, 1);
    // The fog values start as properties, not numbers, so a shader without a Fog block reads them
    // from these names. A Fog block replaces just the entries it gives.
    state.fogStart = PropertyValue("orvex_FogStart");
    state.fogEnd = PropertyValue("orvex_FogEnd");
    state.fogDensity = PropertyValue("orvex_FogDensity");
    state.fogColor.property = PropertyID("orvex_FogColor");
    return state;
}

// Fills the shader as the text is read, so after a failure it holds the parts completed before the
// stop. The errors are added to what the list already holds.
int RunShaderParser(const char* text, std::size_t length, const ShaderParserSetup& setup, ShaderErrors& errors,
                    ParserShader& shader)
{
    // The parse fills process-wide registries that take no locks.
    if (s_ParseRunning.exchange(true, std::memory_order_acquire))
    {
        // Returns before the guard below exists, so the refused call does not clear the flag that
        // belongs to the running parse.
        ReportParseError(errors, 0, "another shader text is being parsed");
        return kShaderParseSyntaxError;
    }
    struct Release
    {
        // Clears the flag on every way out, exceptions that Run does not catch included. The
        // release store pairs with the acquiring exchange, so the next parse sees the registry
        // entries this one made.
        ~Release() { s_ParseRunning.store(false, std::memory_order_release); }
    } release;
    // Declared after the guard and so destroyed before it: the flag stays set until the parser is
    // gone.
    Parser parser(text, length, setup, errors, shader);
    return parser.Run();
}
} // namespace Shading
