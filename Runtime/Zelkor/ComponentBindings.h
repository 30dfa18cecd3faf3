#pragma once
// The natives of OrvexEngine.Component.
void RegisterComponentBindings();
