#pragma once
// The table of conversions between basic types the converting read uses:
// 75 rows; filled when the persistent manager is created.
void RegisterBasicTypeConverters();
void ClearBasicTypeConverters();
