#pragma once
// The natives behind the script Font (sixteen) and TextGenerator
// (fourteen), each registered by a function of its own.
void RegisterFontBindings();
void RegisterTextGeneratorBindings();
