#pragma once
// The transfer kinds an engine class's routine is instantiated with. Object
// declares one virtual entry point per kind; the kinds' headers are only
// needed where a routine is instantiated (ObjectTransfer.h brings them all):
// TypeTreeTransfer.h, TypeCheckedReadTransfer.h (the converting read),
// StreamReadTransfer.h (both stream readers), StreamWriteTransfer.h and
// PPtrRemapTransfer.h.
class TypeTreeTransfer;
class TypeCheckedReadTransfer;
class StreamReadTransfer;
class SwappedStreamReadTransfer;
class StreamWriteTransfer;
class PPtrRemapTransfer;
class GenerateIDFunctor;
