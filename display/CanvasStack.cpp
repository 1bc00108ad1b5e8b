/*
 * Keeps one chain of canvases for the paint and a second chain of popped ones for reuse. Begin has
 * to come first: until then Push, Pop and the pass-throughs find no top canvas and do nothing.
 * Push and Pop move the same objects between the two chains, so a canvas has one owner at a time.
 */
#include "display/CanvasStack.h"

CCanvasStack theCanvasStack;

void CCanvasStack::Begin(CDC* dc)
{
    top_.reset();
    top_ = std::make_unique<CCanvas>(dc);
    const CRect client = dc ? dc->GetClientRect() : CRect{};
    clientSize_ = Point(client.right, client.bottom);
    // The later step acts first, so y is negated and then shifted by the client height: with
    // height 600, world y 100 becomes -100 and then device y 500.
    top_->Translate(0.0, clientSize_.y);
    top_->Scale(1.0, -1.0);
    top_->MoveTo(0.0, 0.0);
    top_->LineTo(100.0, 50.0);
    top_->MoveTo(0.0, 0.0);
}

void CCanvasStack::Push()
{
    if (!top_)
        return;
    std::unique_ptr<CCanvas> canvas;
    if (spare_) {
        canvas = std::move(spare_);
        spare_ = std::move(canvas->next);
    } else {
        canvas = std::make_unique<CCanvas>(top_->dc);
    }
    // CopyFrom sets every field a new canvas has, so a reused one is the same.
    canvas->CopyFrom(*top_);
    canvas->next = std::move(top_);
    top_ = std::move(canvas);
}

void CCanvasStack::Pop()
{
    if (!top_ || !top_->next)
        return;
    std::unique_ptr<CCanvas> popped = std::move(top_);
    top_ = std::move(popped->next);
    // The lower canvas must have left next before next takes the spare chain; in the other order
    // this assignment would destroy it.
    popped->next = std::move(spare_);
    spare_ = std::move(popped);
    top_->SetColor(top_->r, top_->g, top_->b);
}

void CCanvasStack::Clear()
{
    top_.reset();
    spare_.reset();
    clientSize_ = Point();
}

int CCanvasStack::Depth() const
{
    int n = 0;
    for (const CCanvas* c = top_.get(); c; c = c->next.get())
        ++n;
    return n;
}

void CCanvasStack::Rectangle(double x1, double y1, double x2, double y2)
{
    if (top_)
        top_->Rectangle(x1, y1, x2, y2);
}

Point CCanvasStack::CurrentWorld() const
{
    return top_ ? top_->CurrentWorld() : Point();
}

Point CCanvasStack::DeviceToWorld(double x, double y) const
{
    return top_ ? top_->DeviceToWorld(x, y) : Point();
}

void CCanvasStack::MoveTo(const Point& p)
{
    if (top_)
        top_->MoveTo(p.x, p.y);
}

void CCanvasStack::Translate(const Point& p)
{
    if (top_)
        top_->Translate(p.x, p.y);
}

CCanvasSaver::CCanvasSaver(CCanvasStack* stack) : stack_(stack)
{
    stack_->Push();
}

CCanvasSaver::~CCanvasSaver()
{
    stack_->Pop();
    if (CCanvas* top = stack_->Top()) {
        top->SetFill(top->fill);
        top->SetColor(top->r, top->g, top->b);
    }
}
