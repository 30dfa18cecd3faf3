#pragma once
// What a slider needs of its fill image: whether it draws as a filled image
// and its fill amount. The canvas image is the one graphic that has them.
namespace OrvexEngine
{

class IFillAmountTarget
{
public:
    virtual ~IFillAmountTarget() = default;
    virtual bool IsFilledImage() const = 0;
    virtual float GetFillAmount() const = 0;
    virtual void SetFillAmount(float amount) = 0;
};
}
