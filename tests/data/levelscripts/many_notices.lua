-- Ten thousand notices in one call, half of them urgent: each new line used to
-- cost a pass over all those on show, and none left for four seconds.
for i = 1, 10000 do
    GameWorld:AddNotice("Notice " .. i, i % 2 == 0)
end
Done = true
