#pragma once
// What legacy animation needs of renderers: the renderer on a game object,
// its visibility, and the writes of blend-shape weights and material
// properties. The entries answer through the renderer component (its own
// property overrides take material values) and, for blend shapes, the
// skinned mesh renderer's binding. Tests may install their own.
class GameObject;
class Object;

struct AnimationRendererSeam
{
    // The game object's first component of class Renderer (25) or a class
    // derived from it.
    Object* (*findRenderer)(GameObject& gameObject);
    bool (*isVisible)(Object* renderer);
    // The channel index of a skinned mesh renderer's mesh, or -1.
    int (*blendShapeIndex)(Object* renderer, const char* channelName);
    void (*setBlendShapeWeight)(Object* renderer, int channel, float weight);
    int (*materialCount)(Object* renderer);
    // Kind 11: a float property; kind 12: one component of a colour or
    // vector; kind 13: one component of a texture's scale and offset.
    void (*setMaterialValue)(Object* renderer, int materialIndex, int kind, int propertyID, int component, float value);
    int (*propertyNameID)(const char* name);
};

AnimationRendererSeam& GetAnimationRendererSeam();
void ResetAnimationRendererSeam();
