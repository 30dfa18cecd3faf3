/*
 * Forces a module's Transfer template to be compiled for six transfer classes, so that a module
 * can keep the template's body in its own .cpp and other translation units still link against it.
 */
#pragma once
// Instantiates a module's transfer routine for every transfer kind.
#include "Runtime/Serialization/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"

// Use it at namespace scope below the definition of Transfer, since an explicit instantiation
// needs the body in view. The expansion brings its own final semicolon.
#define ORVEX_PARTICLE_TRANSFER(ClassName)                                                                             \
    template void ClassName::Transfer<StreamWriteTransfer>(StreamWriteTransfer&);                                      \
    template void ClassName::Transfer<StreamReadTransfer>(StreamReadTransfer&);                                        \
    template void ClassName::Transfer<PPtrRemapTransfer>(PPtrRemapTransfer&);                                          \
    template void ClassName::Transfer<TypeTreeTransfer>(TypeTreeTransfer&);                                            \
    template void ClassName::Transfer<SwappedStreamReadTransfer>(SwappedStreamReadTransfer&);                          \
    template void ClassName::Transfer<TypeCheckedReadTransfer>(TypeCheckedReadTransfer&);
