#pragma once

#include <atomic>

// How far a piece of loading work has come: the owner sets or adds the number
// of items to the total before it starts and each item adds 1 to done when
// finished. A loader thread writes it while the loading screen reads it for its
// progress bar: writes are released and reads acquired, so the screen never
// sees a count ahead of the work it stands for.
class CWorkProgressCounter
{
public:
    void SetTotal(float items) { m_total.store(items, std::memory_order_release); }
    void AddTotal(float items) { Add(m_total, items); }
    void AddDone(float items) { Add(m_done, items); }
    float GetTotal() const { return m_total.load(std::memory_order_acquire); }
    float GetDone() const { return m_done.load(std::memory_order_acquire); }
    // done / total, at most 1; 0 while the total is 0 or below (nothing
    // counted yet is nothing done, never a division by zero).
    float GetProgress() const
    {
        const float total = GetTotal();
        if (!(total > 0.0f))
            return 0.0f;
        const float fraction = GetDone() / total;
        return fraction < 1.0f ? fraction : 1.0f;
    }

private:
    static void Add(std::atomic<float>& value, float items)
    {
        float old = value.load(std::memory_order_relaxed);
        while (!value.compare_exchange_weak(old, old + items, std::memory_order_acq_rel,
                                            std::memory_order_relaxed))
        {
        }
    }

    std::atomic<float> m_total{1.0f};
    std::atomic<float> m_done{0.0f};
};
