#pragma once
// The player's steps the script bridge fills: mouse events and the network
// update invoked on the script side by name (nothing while the script side
// lacks the method), the send-message queue's delivery and the runtime's
// shut-down at clean-up.
void InvokeSendMouseEvents();
void InvokeNetworkStaticUpdate();
// Called by InitializeScriptRuntime.
void FillScriptBridgePlayerSteps();
