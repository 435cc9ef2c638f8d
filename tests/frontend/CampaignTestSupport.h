#pragma once

#include "engine/ParamMap.h"
#include "frontend/CampaignModel.h"
#include "frontend/CampaignProgressLog.h"
#include "online/Profile.h"
#include "online/ProfileTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace campaigntest
{
// A small campaign: two operations in a chain, a lesson line with a
// repeatable side lesson and one behind research, and three research items.
// Pay of the lessons: First 200 (bonus), Second 400, Drill 100, Armoured 300.
inline const char* kCampaign = R"(<?xml version="1.0" ?>
<Campaign>
  <Research><id>armour</id><effect key="Armour">2</effect><title>Armour</title><price>100</price>
    <relativeprice>0.5</relativeprice></Research>
  <Research><id>ammo</id><effect key="Ammo">1</effect><price>10</price><exhaustable>true</exhaustable></Research>
  <Research><id>radar</id><price>50</price></Research>
  <Lesson><name>First</name><title>First Steps</title><subtitle>Boot camp</subtitle><type>intro</type>
    <levelpath>levels/first.svg</levelpath><Briefing>Walk.</Briefing><BriefingPortrait>Sarge</BriefingPortrait>
    <JournalDate>Day 1</JournalDate><reward>Currency:1200</reward><reward>UnlockResearch:armour</reward>
    <maxbonuspay>50</maxbonuspay></Lesson>
  <Lesson><name>Second</name><lessonpath>scripts/second.lua</lessonpath><prereq>First</prereq>
    <reward>Currency:400</reward></Lesson>
  <Lesson><name>Drill</name><prereq>First</prereq><repeatable>true</repeatable><reward>Currency:100</reward>
    <reward>UnlockResearch:ammo</reward></Lesson>
  <Lesson><name>Armoured</name><prereq>Drill</prereq><techreq>armour</techreq><reward>Currency:300</reward></Lesson>
  <Operation><name>Beachhead</name><title>Beachhead</title><reward>Currency:1000</reward>
    <GameParams><GameType>Random</GameType></GameParams></Operation>
  <Operation><name>Inland</name><prereq>Beachhead</prereq><reward>UnlockResearch:radar</reward></Operation>
</Campaign>
)";

// A mission result as the level sends it up the stack.
inline CParamMap Result(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    CParamMap params;
    params.SetParam("Source", "MainGame");
    for (const auto& pair : pairs)
        params.SetParam(pair.first, pair.second);
    return params;
}

// A loaded profile in a temporary cloud, and the campaign built over it as
// the screen builds it: file, first refresh, replay of the stored log.
class CampaignFixture : public profiletest::CloudFixture
{
protected:
    CampaignFixture()
    {
        PutInCloud("profile1.xml", profiletest::ProfileText("Ann", "1.02.2"));
        EXPECT_TRUE(profile.Load("profile1.xml"));
        Open();
    }

    // Builds a fresh campaign from the file and the profile's stored log.
    void Open(const char* campaignText = kCampaign)
    {
        model.reset();
        log = std::make_unique<CCampaignProgressLog>(profile);
        model = std::make_unique<CCampaignModel>(*log);
        TiXmlDocument document;
        document.Parse(campaignText);
        EXPECT_TRUE(model->LoadCampaignDocument(document));
        model->RefreshLessonNodes();
        model->LoadProgress();
    }

    // Stores a log in the profile as a hand-edited file might hold it.
    void StoreSection(const std::string& xml)
    {
        TiXmlDocument section;
        section.Parse(xml.c_str());
        ASSERT_FALSE(section.Error());
        profile.SetSection(static_cast<TiXmlElement*>(section.RootElement()->Clone()));
    }

    CCampaignModel& Model() { return *model; }

    CProfile profile;
    std::unique_ptr<CCampaignProgressLog> log;
    std::unique_ptr<CCampaignModel> model;
};
} // namespace campaigntest
