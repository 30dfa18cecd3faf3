#pragma once
// OrvexEngine.Material over the engine's material: creation from a shader
// or a copy of another material, the shader, properties by ID and by name,
// tags, passes, the render queue, property copies and keywords. Names become
// IDs on every call; vectors travel the colour path, integers the float
// path.
#include "ScriptingAPI/Core/Object.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Matrix4x4.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector4.h"

namespace OrvexEngine
{

class Shader;
class Texture;

class Material : public Object
{
    ZELKOR_CLASS(Material, Object)

    // From a shader (the shader constructor, MaterialFromShader) or as a copy
    // of another material; both make and bind the engine material at once.
    void Ctor(Shader* shader);
    void Ctor(Material* source);
    static void Internal_CreateWithShader(Material* self, Shader* shader);
    static void Internal_CreateWithMaterial(Material* self, Material* source);

    Shader* get_shader();
    void set_shader(Shader* value);

    // The main colour ("_Color").
    Color get_color() { return GetColor(MainColorID()); }
    void set_color(const Color& value) { SetColor(MainColorID(), value); }
    Color GetColor(int32_t nameID);
    Color GetColorByName(System::String* name);
    void SetColor(int32_t nameID, const Color& color);
    void SetColorByName(System::String* name, const Color& color);
    void SetColorOverload2(int32_t nameID, const Vector4& vector);
    void SetVectorByName(System::String* name, const Vector4& vector);

    // The main texture ("_MainTex"); its offset and scale go by that name.
    Texture* get_mainTexture() { return GetTexture(MainTextureID()); }
    void set_mainTexture(Texture* value) { SetTexture(MainTextureID(), value); }
    Texture* GetTexture(int32_t nameID);
    Texture* GetTextureByName(System::String* name);
    void SetTexture(int32_t nameID, Texture* texture);
    void SetTextureByName(System::String* name, Texture* texture);
    void SetTextureOffset(const Vector2& offset) { SetTextureOffsetOverload2(MainTextureName(), offset); }
    void SetTextureOffsetOverload2(System::String* name, const Vector2& offset);
    void SetTextureScale(const Vector2& scale) { SetTextureScaleOverload2(MainTextureName(), scale); }
    void SetTextureScaleOverload2(System::String* name, const Vector2& scale);

    void SetMatrix(int32_t nameID, const Matrix4x4& matrix);
    void SetMatrixByName(System::String* name, const Matrix4x4& matrix);
    float GetFloat(int32_t nameID);
    float GetFloatByName(System::String* name);
    void SetFloat(int32_t nameID, float value);
    void SetFloatByName(System::String* name, float value);
    void SetIntByName(System::String* name, int32_t value);
    bool HasProperty(int32_t nameID);
    bool HasPropertyByName(System::String* name);

    System::String* GetTag(System::String* tag, bool searchFallbacks, System::String* defaultValue);
    // A missing tag gives "".
    System::String* GetTagOverload2(System::String* tag, bool searchFallbacks);
    int32_t get_passCount();
    bool SetPass(int32_t pass);
    int32_t get_renderQueue();
    void set_renderQueue(int32_t value);
    void CopyPropertiesFromMaterial(Material* source);
    void EnableKeyword(System::String* keyword);
    System::Array<System::String*>* get_shaderKeywords();

private:
    static System::String* MainColorName();
    static System::String* MainTextureName();
    static int32_t MainColorID();
    static int32_t MainTextureID();
};

} // namespace OrvexEngine
