/*
 * Defines the engine's built-in messages as global objects and gathers their addresses in one
 * table that is read by index. Each definition fixes a name, a parameter type and option bits,
 * some also a script-side class name, while messageID starts at -1 and stays writable, which is
 * why the objects are not const. The table holds pointers, so whoever walks it through
 * GetMessageIdentifier changes the same objects that senders name directly. A new message needs an
 * extern in the header, a definition here and an entry in kAllMessages; without the entry, a walk
 * by index does not reach it.
 */
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"

// Parameter classes by ID: 56 Collider, 53 Collider2D, 43 Mesh, 226 (no class in this build).
MessageIdentifier kOnTriggerEnter("OnTriggerEnter", 56, kMessageToScripts);
MessageIdentifier kOnTriggerExit("OnTriggerExit", 56, kMessageToScripts);
MessageIdentifier kOnTriggerStay("OnTriggerStay", 56, kMessageToScripts);
// Trigger messages declare a class ID because their argument is an engine object; collisions
// declare a code of their own, 100004, since what they carry is not an object of an engine class.
MessageIdentifier kOnCollisionEnter("OnCollisionEnter", kMessageParamCollision, kMessageToScripts);
MessageIdentifier kOnCollisionExit("OnCollisionExit", kMessageParamCollision, kMessageToScripts);
MessageIdentifier kOnCollisionStay("OnCollisionStay", kMessageParamCollision, kMessageToScripts);
// The 2D code is 100007 against 100004 for 3D, so a handler that checks the argument's type can
// tell the two collision payloads apart although the message names differ only by a suffix.
MessageIdentifier kOnCollisionEnter2D("OnCollisionEnter2D", kMessageParamCollision2D, kMessageToScripts);
MessageIdentifier kOnCollisionExit2D("OnCollisionExit2D", kMessageParamCollision2D, kMessageToScripts);
MessageIdentifier kOnCollisionStay2D("OnCollisionStay2D", kMessageParamCollision2D, kMessageToScripts);
// Class 53 here and 56 in the 3D trigger messages keep the two collider families apart; mixing
// them would label an object with the wrong class, and MessageData::GetObject casts without
// checking.
MessageIdentifier kOnTriggerEnter2D("OnTriggerEnter2D", 53, kMessageToScripts);
MessageIdentifier kOnTriggerExit2D("OnTriggerExit2D", 53, kMessageToScripts);
MessageIdentifier kOnTriggerStay2D("OnTriggerStay2D", 53, kMessageToScripts);
// A float travels as its bit pattern: MessageData::Float(1.0f) stores 0x3F800000 in data, so a
// handler must read it with GetFloat; GetInt would return 1065353216.
MessageIdentifier kOnJointBreak("OnJointBreak", kMessageParamFloat, kMessageToScripts);
// With no option bits set, this one is not marked for scripts and serves engine handlers. The
// three transform messages after it are the ones scripts receive, and they carry no argument.
MessageIdentifier kOnTransformChanged("OnTransformChanged", kMessageParamInt, 0);
MessageIdentifier kOnBeforeTransformParentChanged("OnBeforeTransformParentChanged", kMessageParamNone,
                                                  kMessageToScripts);
MessageIdentifier kOnTransformParentChanged("OnTransformParentChanged", kMessageParamNone, kMessageToScripts);
MessageIdentifier kOnTransformChildrenChanged("OnTransformChildrenChanged", kMessageParamNone, kMessageToScripts);
MessageIdentifier kOnBecameVisible("OnBecameVisible", kMessageParamNone, kMessageToScripts);
MessageIdentifier kOnBecameInvisible("OnBecameInvisible", kMessageParamNone, kMessageToScripts);
MessageIdentifier kOnConnectedToServer("OnConnectedToServer", kMessageParamNone, kMessageToScripts);
MessageIdentifier kOnApplicationQuit("OnApplicationQuit", kMessageParamNone, kMessageToScripts);
MessageIdentifier kOnRectTransformRemoved("OnRectTransformRemoved", kMessageParamNone, kMessageToScripts);
MessageIdentifier kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange", kMessageParamNone,
                                                   kMessageToScripts);
MessageIdentifier kOnCanvasGroupChanged("OnCanvasGroupChanged", kMessageParamNone, kMessageToScripts);
MessageIdentifier kOnCanvasHierarchyChanged("OnCanvasHierarchyChanged", kMessageParamNone, kMessageToScripts);
// The parameter is a class ID again, so the sender passes a game object pointer through
// MessageData::ObjectOf, not a collision payload like the OnCollision messages.
MessageIdentifier kOnParticleCollision("OnParticleCollision", kClassIDGameObject, kMessageToScripts);
// From here to OnDidModifyMeshDelete the options are 0: these tell engine components that data
// they depend on has changed, and scripts are not forwarded them.
MessageIdentifier kOnDidModifyMeshValidity("OnDidModifyMeshValidity", kMessageParamNone, 0);
MessageIdentifier kOnDidModifyMeshBounds("OnDidModifyMeshBounds", kMessageParamNone, 0);
MessageIdentifier kOnDidModifyMesh("OnDidModifyMesh", kMessageParamNone, 0);
MessageIdentifier kOnLayersChanged("OnLayersChanged", kMessageParamNone, 0);
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", kMessageParamNone, 0);
MessageIdentifier kOnDidModifyAnimatorController("OnDidModifyAnimatorController", kMessageParamNone, 0);
MessageIdentifier kOnDidModifyMotion("OnDidModifyMotion", kMessageParamNone, 0);
MessageIdentifier kOnDidDeleteMotion("OnDidDeleteMotion", kMessageParamNone, 0);
MessageIdentifier kOnDidModifyAvatar("OnDidModifyAvatar", kMessageParamNone, 0);
MessageIdentifier kOnDidModifyAudioMixer("OnDidModifyAudioMixer", kMessageParamNone, 0);
// The mesh messages above have no argument; this one carries the mesh itself, class 43, so a
// handler can tell which mesh is meant.
MessageIdentifier kOnDidModifyMeshDelete("OnDidModifyMeshDelete", 43, 0);
// Its messageID remains -1 even after the others get theirs, so it must not be used as an index by
// ID. It is still listed in kAllMessages, so code that assigns IDs over the table has to test this
// option.
MessageIdentifier kOnDestroyedComponent("OnDestroyedComponent", kMessageParamNone, kMessageNotInRegistry);
MessageIdentifier kOnDidAddComponent("OnDidAddComponent", kClassIDComponent, 0);
MessageIdentifier kOnDidRemoveComponent("OnDidRemoveComponent", kClassIDComponent, 0);
// The two bits combine to 1 | 4 = 5: scripts receive the message, but the forwarder passes over
// disabled behaviours. Messages with kMessageToScripts alone, such as OnBecameVisible, have no
// such filter.
MessageIdentifier kOnWillRenderObject("OnWillRenderObject", kMessageParamNone,
                                      kMessageToScripts | kMessageNotToDisabledScripts);
MessageIdentifier kOnPreCull("OnPreCull", kMessageParamNone, kMessageToScripts | kMessageNotToDisabledScripts);
MessageIdentifier kOnPostRender("OnPostRender", kMessageParamNone, kMessageToScripts | kMessageNotToDisabledScripts);
MessageIdentifier kOnPreRender("OnPreRender", kMessageParamNone, kMessageToScripts | kMessageNotToDisabledScripts);
MessageIdentifier kOnAnimatorMove("OnAnimatorMove", kMessageParamNone,
                                  kMessageToScripts | kMessageNotToDisabledScripts);
// Takes an int where OnAnimatorMove takes nothing, so the sender builds the argument with
// MessageData::Int and not None.
MessageIdentifier kOnAnimatorIK("OnAnimatorIK", kMessageParamInt, kMessageToScripts | kMessageNotToDisabledScripts);
// The argument sits in MessageData::scriptObject, and ScriptObject() leaves data at 0, so GetInt
// and GetObject yield nothing useful for this message.
MessageIdentifier kOnControllerColliderHit("OnControllerColliderHit", kMessageParamScriptObject, kMessageToScripts);
// A separate identifier from kOnAnimatorMove, with its own parameter code and no script bit, so
// engine handlers can be addressed without involving scripts.
MessageIdentifier kOnAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", kMessageParamAnimatorMoveBuiltin, 0);
// The engine side sends a plain int, while the fourth argument names the type that the script side
// uses for it. Messages that omit this argument leave parameterClassName null.
MessageIdentifier kOnServerInitialized("OnServerInitialized", kMessageParamInt, kMessageToScripts, "NetworkPlayer");
MessageIdentifier kOnPlayerConnected("OnPlayerConnected", kMessageParamInt, kMessageToScripts, "NetworkPlayer");
MessageIdentifier kOnPlayerDisconnected("OnPlayerDisconnected", kMessageParamInt, kMessageToScripts, "NetworkPlayer");
MessageIdentifier kOnDisconnectedFromServer("OnDisconnectedFromServer", kMessageParamInt, kMessageToScripts,
                                            "NetworkDisconnection");
MessageIdentifier kOnDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", kMessageParamInt, kMessageToScripts,
                                                  "NetworkDisconnection");
MessageIdentifier kOnFailedToConnect("OnFailedToConnect", kMessageParamInt, kMessageToScripts,
                                     "NetworkConnectionError");
MessageIdentifier kOnFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", kMessageParamInt,
                                                   kMessageToScripts, "NetworkConnectionError");
MessageIdentifier kOnMasterServerEvent("OnMasterServerEvent", kMessageParamInt, kMessageToScripts, "MasterServerEvent");
MessageIdentifier kOnLevelWasLoaded("OnLevelWasLoaded", kMessageParamInt, kMessageToScripts);
MessageIdentifier kOnMovieEvent("OnMovieEvent", kMessageParamInt, kMessageToScripts);
// MessageData::Bool stores exactly 1 or 0, and GetBool treats any non-zero data as true.
MessageIdentifier kOnApplicationPause("OnApplicationPause", kMessageParamBool, kMessageToScripts);
MessageIdentifier kOnApplicationFocus("OnApplicationFocus", kMessageParamBool, kMessageToScripts);
MessageIdentifier kOnTerrainChanged("OnTerrainChanged", kMessageParamInt, kMessageToScripts, "TerrainChangedFlags");
MessageIdentifier kOnDidVelocityChange("OnDidVelocityChange", kMessageParamVelocityChange,
                                       kMessageNotToDisabledScripts);
// The float change has its own code, 100008. The mute, solo and two bypass messages below share
// 100009, so their handlers are told apart by the message and not by the argument's type.
MessageIdentifier kOnChangeAudioMixerFloat("OnChangeAudioMixerFloat", kMessageParamAudioMixerFloat, 0);
MessageIdentifier kOnChangeAudioMixerMute("OnChangeAudioMixerMute", kMessageParamAudioMixerSwitch, 0);
MessageIdentifier kOnChangeAudioMixerSolo("OnChangeAudioMixerSolo", kMessageParamAudioMixerSwitch, 0);
MessageIdentifier kOnChangeAudioMixerBypassGroupEffects("OnChangeAudioMixerBypassGroupEffects",
                                                        kMessageParamAudioMixerSwitch, 0);
MessageIdentifier kOnChangeAudioMixerBypassSingleEffect("OnChangeAudioMixerBypassSingleEffect",
                                                        kMessageParamAudioMixerSwitch, 0);
MessageIdentifier kOnDidDeleteBillboard("OnDidDeleteBillboard", 226, 0);
MessageIdentifier kOnDidModifyBillboardBounds("OnDidModifyBillboardBounds", 226, 0);

namespace
{
// Definition order decides only between identifiers sharing a name.
MessageIdentifier* const kAllMessages[] = {
    &kOnTriggerEnter,
    &kOnTriggerExit,
    &kOnTriggerStay,
    &kOnCollisionEnter,
    &kOnCollisionExit,
    &kOnCollisionStay,
    &kOnCollisionEnter2D,
    &kOnCollisionExit2D,
    &kOnCollisionStay2D,
    &kOnTriggerEnter2D,
    &kOnTriggerExit2D,
    &kOnTriggerStay2D,
    &kOnJointBreak,
    &kOnTransformChanged,
    &kOnBeforeTransformParentChanged,
    &kOnTransformParentChanged,
    &kOnTransformChildrenChanged,
    &kOnBecameVisible,
    &kOnBecameInvisible,
    &kOnConnectedToServer,
    &kOnApplicationQuit,
    &kOnRectTransformRemoved,
    &kOnRectTransformDimensionsChange,
    &kOnCanvasGroupChanged,
    &kOnCanvasHierarchyChanged,
    &kOnParticleCollision,
    &kOnDidModifyMeshValidity,
    &kOnDidModifyMeshBounds,
    &kOnDidModifyMesh,
    &kOnLayersChanged,
    &kForceRecreateCollider,
    &kOnDidModifyAnimatorController,
    &kOnDidModifyMotion,
    &kOnDidDeleteMotion,
    &kOnDidModifyAvatar,
    &kOnDidModifyAudioMixer,
    &kOnDidModifyMeshDelete,
    &kOnDestroyedComponent,
    &kOnDidAddComponent,
    &kOnDidRemoveComponent,
    &kOnWillRenderObject,
    &kOnPreCull,
    &kOnPostRender,
    &kOnPreRender,
    &kOnAnimatorMove,
    &kOnAnimatorIK,
    &kOnControllerColliderHit,
    &kOnAnimatorMoveBuiltin,
    &kOnServerInitialized,
    &kOnPlayerConnected,
    &kOnPlayerDisconnected,
    &kOnDisconnectedFromServer,
    &kOnDisconnectedFromMasterServer,
    &kOnFailedToConnect,
    &kOnFailedToConnectToMasterServer,
    &kOnMasterServerEvent,
    &kOnLevelWasLoaded,
    &kOnMovieEvent,
    &kOnApplicationPause,
    &kOnApplicationFocus,
    &kOnTerrainChanged,
    &kOnDidVelocityChange,
    &kOnChangeAudioMixerFloat,
    &kOnChangeAudioMixerMute,
    &kOnChangeAudioMixerSolo,
    &kOnChangeAudioMixerBypassGroupEffects,
    &kOnChangeAudioMixerBypassSingleEffect,
    &kOnDidDeleteBillboard,
    &kOnDidModifyBillboardBounds,
};
} // namespace

// Valid indices for GetMessageIdentifier run from 0 to this count minus 1; with the 69 entries now
// in the table, that is 0 to 68.
size_t GetMessageIdentifierCount()
{
    // Dividing the array's size by that of one pointer follows the table by itself, for instance
    // 552 / 8 = 69 with 8-byte pointers, so no separate constant needs updating.
    return sizeof(kAllMessages) / sizeof(kAllMessages[0]);
}

// The table consists of addresses of globals and is constant-initialised, so this also works from
// static initialisers in other source files.
MessageIdentifier* GetMessageIdentifier(size_t index)
{
    // An index past the end gives null instead of reading beyond the table: 68 returns the last
    // entry, 69 returns null. As size_t is unsigned, a -1 passed in becomes a huge value and also
    // gives null.
    return index < GetMessageIdentifierCount() ? kAllMessages[index] : nullptr;
}
