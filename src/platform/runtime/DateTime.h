// Dates as days since 1899-12-30 (the fraction is the time of day).
#pragma once

#include "platform/runtime/String.h"

using TDateTime = double;

TDateTime Now();
TDateTime Date();
// Tests fix the clock that Now and Date read; NaN gives the system clock back.
void SetNowForTesting(TDateTime value);
// Raises EConvertError "Invalid argument to date encode" / "... time encode".
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Seconds since 1970-01-01 UTC to a date; local = true converts to local time.
TDateTime UnixToDateTime(double seconds, bool local);
double DateTimeToUnix(TDateTime value, bool local);
// Format tokens: yyyy yy m mm d dd h hh n nn s ss z zzz, "/" ":" and quoted literals; an m
// right after an hour token is the minute.
String FormatDateTime(StringView format, TDateTime value);
