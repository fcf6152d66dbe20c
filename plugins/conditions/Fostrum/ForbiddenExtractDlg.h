#pragma once
// The extraction page of the forbidden-sequence kind, on the shared sequence extraction page: the
// user marks the duties to analyse, the analysis lists the existing items with the occurrences
// they meet and proposes new sequences, the user checks, edits and accepts them. OK ("次へ" or
// "完了") replaces the set clone's items by the existing ones and the checked proposals and ends
// with 1; "戻る" ends with 3, Cancel with 2.
#include "platform/system/Resources.h"

class ForbiddenPatternSet;

enum : int { IDD_FORBIDDEN_EXTRACT = 5003, IDC_FORBIDDEN_EXTRACT_EDIT = 5025 };

const plat::DialogTemplate& forbiddenExtractTemplate();
int runForbiddenExtractPage(ForbiddenPatternSet& clone, int pageFlags);
