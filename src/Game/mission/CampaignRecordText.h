#pragma once

#include <string>
#include <vector>

class TiXmlElement;

// How the campaign records read their element: values are the text of child
// elements, and an element whose text is missing reads as empty (the campaign
// file is hand-written; an empty <prereq/> must not hand a null on).

// The text of the first child of that name; fallback when there is none or
// its first node is not text.
std::string CampaignChildText(const TiXmlElement* parent, const char* name, const std::string& fallback = "");
// The text of every child of that name, in document order; a child without
// text gives an empty entry, so a list keeps its length.
std::vector<std::string> CampaignChildTexts(const TiXmlElement* parent, const char* name);
// The sum of the leading integers of the entries beginning "Currency:".
int CampaignCurrencyOf(const std::vector<std::string>& rewards);
