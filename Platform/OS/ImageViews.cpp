#include "Platform/OS/ImageViews.h"

#include "Platform/OS/ViewControllers.h"

void ImageView::SetImage(const std::string& name, ImagePixels pixels)
{
    m_Pixels = std::move(pixels);
    m_Name = m_Pixels.IsEmpty() ? std::string() : name;
    JournalInterface(m_Name.empty() ? "image none" : "image " + m_Name);
}

void ImageView::SetTransform(double a, double b, double c, double d)
{
    m_A = a;
    m_B = b;
    m_C = c;
    m_D = d;
}

void ImageView::GetTransform(double& a, double& b, double& c, double& d) const
{
    a = m_A;
    b = m_B;
    c = m_C;
    d = m_D;
}

void ActivityIndicatorView::startAnimating()
{
    if (m_Animating)
        return;
    m_Animating = true;
    JournalInterface("indicator shown " + std::to_string(m_Style));
}

void ActivityIndicatorView::stopAnimating()
{
    if (!m_Animating)
        return;
    m_Animating = false;
    JournalInterface("indicator hidden");
}
