-- Ten thousand announcements in one call: the banner would show them one
-- after another for hours, and the end of the mission waits for it.
for i = 1, 10000 do
    GameWorld:MakeAnnouncement("Announcement " .. i)
end
Done = true
