#pragma once

#include <atomic>

// How far a piece of loading work has come: the owner adds the number of items
// to the total before it starts and each item adds 1 to done when finished. The
// loader thread writes it while the loading screen reads it for its progress bar.
class CWorkProgressCounter
{
public:
    void AddTotal(float items) { Add(m_total, items); }
    void AddDone(float items) { Add(m_done, items); }
    float GetTotal() const { return m_total.load(); }
    float GetDone() const { return m_done.load(); }
    // done / total; 0 while the total is 0.
    float GetProgress() const
    {
        const float total = GetTotal();
        return total > 0.0f ? GetDone() / total : 0.0f;
    }

private:
    static void Add(std::atomic<float>& value, float items)
    {
        float old = value.load();
        while (!value.compare_exchange_weak(old, old + items))
        {
        }
    }

    std::atomic<float> m_total{1.0f};
    std::atomic<float> m_done{0.0f};
};
