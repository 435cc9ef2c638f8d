#pragma once

class IPointerPane;

// The HUD's side of a pointer handle: the pane notices are raised in, and how
// many panes the HUD has made so far. The handles stand below the HUD and
// know it only by this.
class IPointerPaneSource
{
public:
    virtual IPointerPane* GetPointerPane() const = 0;
    virtual unsigned GetPointerPaneGeneration() const = 0;

protected:
    ~IPointerPaneSource() = default;
};

// A copyable handle to the edge arrows of one id in the HUD's pointer pane,
// kept by whatever raised the notice (capture points, buildings, idle
// notices). It owns nothing.
//
// The pane is looked up through the world's HUD link at each use, never
// kept: a HUD rebuild frees the old pane, and a handle from before it then
// reaches no pane at all (the link counts its panes, so neither the freed
// pane nor a new pane's arrow of the same id is touched).
class PointerHandle
{
public:
    PointerHandle() = default;

    // Called by the HUD link when its pane made the arrow.
    void Set(const IPointerPaneSource* link, int id);
    // An id and a link to look the pane up in.
    bool IsValid() const { return m_id != 0 && m_link != nullptr; }
    int GetId() const { return m_id; }
    // Fades out the arrows of this id, then empties the handle.
    void Release();
    // Restarts the display time of the arrows of this id.
    void Refresh() const;

private:
    // The pane the arrow was made in, or null once the HUD replaced it.
    IPointerPane* FindPane() const;

    const IPointerPaneSource* m_link = nullptr;
    int m_id = 0;
    unsigned m_paneGeneration = 0;
};
