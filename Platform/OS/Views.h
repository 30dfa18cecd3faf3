#pragma once
// Windows and views on a screen. Each view has a drawable layer: the
// surface a renderer allocates its presented buffer for, sized by the
// layer's bounds (points) times its contents scale. Presenting a layer
// counts the present and tells the layer's present observer (the shell
// puts the pixels on a real window there).
#include <algorithm>
#include <cstdint>
#include <vector>

class Screen;
class Touch;
struct TouchEvent;

struct LayerSize
{
    float width = 0.0f;
    float height = 0.0f;
};

class DrawableLayer
{
public:
    LayerSize GetBounds() const { return m_Bounds; }
    void SetBounds(float width, float height) { m_Bounds = LayerSize{width, height}; }
    float GetContentsScale() const { return m_ContentsScale; }
    void SetContentsScale(float scale) { m_ContentsScale = scale > 0.0f ? scale : 1.0f; }
    // The presented buffer's size in pixels (bounds times scale, truncated).
    int GetPixelWidth() const { return int(m_Bounds.width * m_ContentsScale); }
    int GetPixelHeight() const { return int(m_Bounds.height * m_ContentsScale); }

    bool IsOpaque() const { return m_Opaque; }
    void SetOpaque(bool opaque) { m_Opaque = opaque; }
    // Drawable properties: whether the contents survive a present, and the
    // colour format name ("RGBA8").
    bool GetRetainedBacking() const { return m_RetainedBacking; }
    const char* GetColorFormat() const { return m_ColorFormat; }
    void SetDrawableProperties(bool retainedBacking, const char* colorFormat)
    {
        m_RetainedBacking = retainedBacking;
        m_ColorFormat = colorFormat;
    }

    // A GL renderbuffer whose storage is this layer (0: none).
    uint32_t GetStorageRenderbuffer() const { return m_StorageRenderbuffer; }
    void SetStorageRenderbuffer(uint32_t renderbuffer) { m_StorageRenderbuffer = renderbuffer; }

    // Metal layers: whether the drawables are only render targets, and the
    // drawables' size in pixels (unrounded).
    bool GetFramebufferOnly() const { return m_FramebufferOnly; }
    void SetFramebufferOnly(bool only) { m_FramebufferOnly = only; }
    LayerSize GetDrawableSize() const { return m_DrawableSize; }
    void SetDrawableSize(float width, float height) { m_DrawableSize = LayerSize{width, height}; }

    int GetPresentCount() const { return m_PresentCount; }
    using PresentObserver = void (*)(DrawableLayer& layer, void* userData);
    void SetPresentObserver(PresentObserver observer, void* userData)
    {
        m_Observer = observer;
        m_ObserverData = userData;
    }
    void Present()
    {
        ++m_PresentCount;
        if (m_Observer != nullptr)
            m_Observer(*this, m_ObserverData);
    }

private:
    LayerSize m_Bounds;
    float m_ContentsScale = 1.0f;
    bool m_Opaque = false;
    bool m_RetainedBacking = false;
    const char* m_ColorFormat = "RGBA8";
    uint32_t m_StorageRenderbuffer = 0;
    bool m_FramebufferOnly = true;
    LayerSize m_DrawableSize;
    int m_PresentCount = 0;
    PresentObserver m_Observer = nullptr;
    void* m_ObserverData = nullptr;
};

// The trait of an accessibility element that takes touches directly.
constexpr uint64_t kAccessibilityTraitAllowsDirectInteraction = 1u << 13;

class View
{
public:
    View(float width, float height, bool rendering) : m_Rendering(rendering) { m_Layer.SetBounds(width, height); }
    virtual ~View()
    {
        RemoveFromSuperview();
        for (View* child : m_Subviews)
            child->m_Superview = nullptr;
    }
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    DrawableLayer& GetLayer() { return m_Layer; }
    const DrawableLayer& GetLayer() const { return m_Layer; }
    bool IsRenderingView() const { return m_Rendering; }
    float GetContentScaleFactor() const { return m_Layer.GetContentsScale(); }
    void SetContentScaleFactor(float scale) { m_Layer.SetContentsScale(scale); }

    // Frame in the screen's points: the origin and the layer's bounds.
    float GetOriginX() const { return m_OriginX; }
    float GetOriginY() const { return m_OriginY; }
    void SetFrame(float x, float y, float width, float height)
    {
        m_OriginX = x;
        m_OriginY = y;
        m_Layer.SetBounds(width, height);
    }
    LayerSize GetBoundsSize() const { return m_Layer.GetBounds(); }
    bool IsHidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }
    // The frame moved so its centre is (x, y); the size stays.
    void SetCenter(float x, float y)
    {
        const LayerSize size = GetBoundsSize();
        SetFrame(x - size.width / 2.0f, y - size.height / 2.0f, size.width, size.height);
    }
    float GetCenterX() const { return m_OriginX + GetBoundsSize().width / 2.0f; }
    float GetCenterY() const { return m_OriginY + GetBoundsSize().height / 2.0f; }
    // A number the owner gives the view to find it again.
    int GetTag() const { return m_Tag; }
    void SetTag(int tag) { m_Tag = tag; }

    // Off: the view takes only the first of several fingers. Exclusive: no
    // other view takes a touch while this one tracks one, and the reverse.
    bool IsMultipleTouchEnabled() const { return m_MultipleTouch; }
    void SetMultipleTouchEnabled(bool enabled) { m_MultipleTouch = enabled; }
    bool IsExclusiveTouch() const { return m_ExclusiveTouch; }
    void SetExclusiveTouch(bool exclusive) { m_ExclusiveTouch = exclusive; }
    bool IsAccessibilityElement() const { return m_AccessibilityElement; }
    void SetIsAccessibilityElement(bool element) { m_AccessibilityElement = element; }
    uint64_t GetAccessibilityTraits() const { return m_AccessibilityTraits; }
    void SetAccessibilityTraits(uint64_t traits) { m_AccessibilityTraits = traits; }

    // Subviews, bottom first; a view is in at most one superview.
    void AddSubview(View* child)
    {
        if (child == nullptr || child == this)
            return;
        child->RemoveFromSuperview();
        child->m_Superview = this;
        m_Subviews.push_back(child);
    }
    void RemoveFromSuperview()
    {
        if (m_Superview == nullptr)
            return;
        auto& siblings = m_Superview->m_Subviews;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_Superview = nullptr;
    }
    View* GetSuperview() const { return m_Superview; }
    const std::vector<View*>& GetSubviews() const { return m_Subviews; }
    // Sent by the engine view's layout to its subviews; a plain view ignores it.
    virtual void OnOrvexUpdateViewLayout() {}

    // The four touch callbacks: the touches that changed and the event with
    // all touches. A plain view drops them.
    virtual void TouchesBegan(const TouchEvent&) {}
    virtual void TouchesMoved(const TouchEvent&) {}
    virtual void TouchesEnded(const TouchEvent&) {}
    virtual void TouchesCancelled(const TouchEvent&) {}

private:
    DrawableLayer m_Layer;
    bool m_Rendering;
    float m_OriginX = 0.0f;
    float m_OriginY = 0.0f;
    bool m_Hidden = false;
    int m_Tag = 0;
    bool m_MultipleTouch = false;
    bool m_ExclusiveTouch = false;
    bool m_AccessibilityElement = false;
    uint64_t m_AccessibilityTraits = 0;
    View* m_Superview = nullptr;
    std::vector<View*> m_Subviews;
};

class Window
{
public:
    explicit Window(Screen* screen) : m_Screen(screen) {}
    Screen* GetScreen() const { return m_Screen; }
    void SetScreen(Screen* screen) { m_Screen = screen; }
    bool IsHidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }
    View* GetRootView() const { return m_Root; }
    void AddSubview(View* view) { m_Root = view; }
    void MakeKeyAndVisible() { m_Hidden = false; }

private:
    Screen* m_Screen;
    View* m_Root = nullptr;
    bool m_Hidden = true;
};
