#pragma once
// Image views and the activity indicator. Headless they are journaled
// (Platform/OS/ViewControllers.h); the pixels are kept for a windowed
// run to draw. Main thread only.
#include "Platform/OS/Views.h"

#include <cstdint>
#include <string>
#include <vector>

// Decoded RGBA pixels.
struct ImagePixels
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

class ImageView : public View
{
public:
    ImageView(float width, float height) : View(width, height, false) {}
    // `name` is what the journal shows; empty pixels clear the view.
    void SetImage(const std::string& name, ImagePixels pixels);
    const ImagePixels& GetImage() const { return m_Pixels; }
    const std::string& GetImageName() const { return m_Name; }
    bool HasImage() const { return !m_Pixels.IsEmpty(); }

    // The transform's rotation in quarter turns is what rotates the picture.
    void SetTransform(double a, double b, double c, double d);
    void GetTransform(double& a, double& b, double& c, double& d) const;

private:
    std::string m_Name;
    ImagePixels m_Pixels;
    double m_A = 1.0, m_B = 0.0, m_C = 0.0, m_D = 1.0;
};

class ActivityIndicatorView : public View
{
public:
    explicit ActivityIndicatorView(int style) : View(37.0f, 37.0f, false), m_Style(style) {}
    int style() const { return m_Style; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_Animating; }
    void setCenter(float x, float y) { SetFrame(x - 18.5f, y - 18.5f, 37.0f, 37.0f); }

private:
    int m_Style;
    bool m_Animating = false;
};
