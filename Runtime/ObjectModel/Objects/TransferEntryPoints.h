#pragma once
// The six transfer entry points every class gets from ORVEX_OBJECT_CLASS.
// Each applies the routine of the nearest class in the chain that declares
// its own `template <class TransferFunction> void Transfer(TransferFunction&)`
// (Object's transfers nothing), so a class without fields of its own needs
// nothing at all. The routine is instantiated once per kind where it is
// defined, by ORVEX_IMPLEMENT_TRANSFER (ObjectTransfer.h); this header only
// names the instantiations and stays free of the kinds' definitions.
class Object;
class StreamWriteTransfer;
class StreamReadTransfer;
class PPtrRemapTransfer;
class TypeTreeTransfer;
class SwappedStreamReadTransfer;
class TypeCheckedReadTransfer;

// Runs Owner's routine on object (ObjectTransfer.h defines it).
template <class Owner, class Kind> void ObjectTransferRoutine(Object& object, Kind& transfer);

template <class Kind> using ObjectTransferRoutinePointer = void (*)(Object& object, Kind& transfer);

// The type-tree entry: a root "Base" of the class's name around the routine.
void TransferObjectTypeTreeRoot(Object& object, TypeTreeTransfer& transfer, const char* className,
                                ObjectTransferRoutinePointer<TypeTreeTransfer> routine);
// The type-checked entry: the stored root "Base" around the routine.
void TransferObjectTypeCheckedRoot(Object& object, TypeCheckedReadTransfer& transfer, const char* className,
                                   ObjectTransferRoutinePointer<TypeCheckedReadTransfer> routine);

namespace transferentry_detail
{
template <class MemberPointer> struct MemberOwner;
template <class Class, class Member> struct MemberOwner<Member Class::*>
{
    using type = Class;
};
} // namespace transferentry_detail

// The class that declares the routine T runs: a member pointer to an
// inherited member names the base it is declared in. The routine must be
// public.
template <class T, class Kind>
using TransferRoutineOwner = typename transferentry_detail::MemberOwner<decltype(&T::template Transfer<Kind>)>::type;

template <class T, class Kind> inline void RunClassTransfer(T& object, Kind& transfer)
{
    ObjectTransferRoutine<TransferRoutineOwner<T, Kind>, Kind>(object, transfer);
}

template <class T> inline void RunClassTypeCheckedTransfer(T& object, TypeCheckedReadTransfer& transfer)
{
    TransferObjectTypeCheckedRoot(
        object, transfer, T::kClassName,
        &ObjectTransferRoutine<TransferRoutineOwner<T, TypeCheckedReadTransfer>, TypeCheckedReadTransfer>);
}

template <class T> inline void RunClassTypeTreeTransfer(T& object, TypeTreeTransfer& transfer)
{
    TransferObjectTypeTreeRoot(object, transfer, T::kClassName,
                               &ObjectTransferRoutine<TransferRoutineOwner<T, TypeTreeTransfer>, TypeTreeTransfer>);
}

// Part of ORVEX_OBJECT_CLASS; in Object's slot order.
#define ORVEX_OBJECT_TRANSFER_ENTRY_POINTS()                                                                           \
    void VirtualTransfer(StreamWriteTransfer& transfer) override                                                       \
    {                                                                                                                  \
        RunClassTransfer(*this, transfer);                                                                             \
    }                                                                                                                  \
    void VirtualTransfer(StreamReadTransfer& transfer) override                                                        \
    {                                                                                                                  \
        RunClassTransfer(*this, transfer);                                                                             \
    }                                                                                                                  \
    void VirtualTransfer(PPtrRemapTransfer& transfer) override                                                         \
    {                                                                                                                  \
        RunClassTransfer(*this, transfer);                                                                             \
    }                                                                                                                  \
    void VirtualTransfer(TypeTreeTransfer& transfer) override                                                          \
    {                                                                                                                  \
        RunClassTypeTreeTransfer(*this, transfer);                                                                     \
    }                                                                                                                  \
    void VirtualTransfer(SwappedStreamReadTransfer& transfer) override                                                 \
    {                                                                                                                  \
        RunClassTransfer(*this, transfer);                                                                             \
    }                                                                                                                  \
    void VirtualTransfer(TypeCheckedReadTransfer& transfer) override                                                   \
    {                                                                                                                  \
        RunClassTypeCheckedTransfer(*this, transfer);                                                                  \
    }
