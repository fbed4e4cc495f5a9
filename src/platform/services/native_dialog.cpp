/*
 * Shows one modal dialog at a time on a panel that is built once and refilled for each request.
 * The three Show methods pack their arguments into a Request, and Enqueue either opens it or
 * queues it behind the open one. A button click reaches Answer, which hides the panel, raises the
 * event for that kind of dialog and then opens the next request in the queue. An answer is
 * identified by its index in the request's labels, from the Show method through to Answer.
 */
#include "platform/services/native_dialog.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/device/device.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace engine {

RK_REGISTER(NativeDialog)

void NativeDialog::Describe(TypeBuilder<NativeDialog>&) {}

namespace {

const Color kPanel{0.97f, 0.96f, 0.93f, 1};
const Color kInk{0.12f, 0.09f, 0.07f, 1};
const Color kFirstButton{0.2f, 0.5f, 0.85f, 1};
const Color kOtherButton{0.55f, 0.55f, 0.55f, 1};

// Above every scene canvas.
constexpr int kDialogSortingOrder = 1000;

GameObject* AddChild(GameObject& parent, const std::string& name) {
  GameObject* go = GameObject::Create(name);
  go->transform().SetParent(&parent.transform(), false);
  go->setLayer(parent.layer());
  return go;
}

RectTransform* Place(GameObject& go, Vec2 amin, Vec2 amax, Vec2 pos = {0, 0}, Vec2 size = {0, 0}) {
  auto* r = go.AddComponent<RectTransform>();
  r->anchorMin = amin;
  r->anchorMax = amax;
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return r;
}

Text* Label(GameObject& go, int size, Color color) {
  auto* t = go.AddComponent<Text>();
  t->fontSize = size;
  t->color = color;
  return t;
}

}  // namespace

NativeDialog* NativeDialog::Build(GameObject& root) {
  int ui = Engine::Current().scenes().LayerIndex("UI");
  // Set before any child is added, because AddChild copies the parent's layer. A negative index
  // leaves the root's layer as it was.
  if (ui >= 0) root.setLayer(ui);
  auto* canvas = root.AddComponent<Canvas>();
  canvas->sortingOrder = kDialogSortingOrder;
  root.AddComponent<RectTransform>();
  root.AddComponent<Image>()->color = {0, 0, 0, 0.55f};  // the backdrop: catches every click
  auto* dialog = root.AddComponent<NativeDialog>();

  GameObject* panel = AddChild(root, "Panel");
  Place(*panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {660, 330});
  panel->AddComponent<Image>()->color = kPanel;
  // Title, Message and Buttons hang from the root and not from the panel, because Child looks only
  // at the root's direct children.
  GameObject* title = AddChild(root, "Title");
  Place(*title, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 110}, {600, 60});
  Label(*title, 38, kInk);
  GameObject* message = AddChild(root, "Message");
  Place(*message, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {600, 110});
  Label(*message, 26, kInk);
  GameObject* buttons = AddChild(root, "Buttons");
  Place(*buttons, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -100}, {600, 70});
  root.SetActive(false);
  return dialog;
}

// Returns the first direct child with this name, or null; deeper objects such as the buttons are
// not found.
GameObject* NativeDialog::Child(const char* name) const {
  for (Transform* t : transform().children())
    if (t->gameObject().name() == name) return &t->gameObject();
  return nullptr;
}

bool NativeDialog::isOpen() const { return open_; }

void NativeDialog::ShowRateDialog(const std::string& title, const std::string& message, const std::string& rateLabel,
                                  const std::string& laterLabel, const std::string& declineLabel,
                                  const std::string& appLink) {
  // The label order is the contract with Answer: 0 is rate, 1 is later, 2 is decline.
  Enqueue({Kind::Rate, title, message, appLink, {rateLabel, laterLabel, declineLabel}});
}

void NativeDialog::ShowDialog(const std::string& title, const std::string& message, const std::string& yesLabel,
                              const std::string& noLabel) {
  Enqueue({Kind::YesNo, title, message, "", {yesLabel, noLabel}});
}

void NativeDialog::ShowMessageBox(const std::string& title, const std::string& message) {
  Enqueue({Kind::Message, title, message, "", {"Ok"}});
}

void NativeDialog::Enqueue(Request r) {
  if (open_) {
    queue_.push_back(std::move(r));
    return;
  }
  Open(r);
}

void NativeDialog::OnCreate() {
  if (!instance_) instance_ = this;
}

void NativeDialog::Open(const Request& r) {
  current_ = r;
  open_ = true;
  if (GameObject* t = Child("Title")) t->GetComponent<Text>()->text = r.title;
  if (GameObject* m = Child("Message")) m->GetComponent<Text>()->text = r.message;
  GameObject* buttons = Child("Buttons");
  if (buttons) {
    // A copy of the list, so destroying the old buttons cannot disturb the loop.
    std::vector<Transform*> old = buttons->transform().children();
    for (Transform* t : old) {
      // Out of the way at once: the new buttons may carry the same names.
      t->gameObject().setName("");
      t->gameObject().SetActive(false);
      engine::Destroy(&t->gameObject());
    }
    size_t shown = 0;
    // Only non-empty labels take up width. With three labels and the middle one empty, shown is 2
    // and width 0.5, so the buttons span 0.03 to 0.47 and 0.53 to 0.97. With none, width falls
    // back to 1 to avoid dividing by zero.
    for (const std::string& label : r.labels) shown += !label.empty();
    float width = shown ? 1.0f / static_cast<float>(shown) : 1;
    size_t slot = 0;
    Ref<NativeDialog> self(this);
    for (size_t i = 0; i < r.labels.size(); ++i) {
      if (r.labels[i].empty()) continue;
      GameObject* b = AddChild(*buttons, r.labels[i]);
      float x0 = width * static_cast<float>(slot);
      Place(*b, {x0 + 0.03f, 0}, {x0 + width - 0.03f, 1});
      b->AddComponent<Image>()->color = slot == 0 ? kFirstButton : kOtherButton;
      // Captures the label index i, not the slot: if the later label is empty, the decline button
      // sits in slot 1 but still answers 2. The Ref is tested before use.
      b->AddComponent<Button>()->onClick.AddListener([self, i] {
        if (self) self->Answer(i);
      });
      GameObject* label = AddChild(*b, "Text");
      Place(*label, {0, 0}, {1, 1});
      Label(*label, 26, {1, 1, 1, 1})->text = r.labels[i];
      ++slot;
    }
  }
  gameObject().SetActive(true);
}

void NativeDialog::Answer(size_t index) {
  // Ignores a click that arrives once the dialog has been answered.
  if (!open_) return;
  Request answered = current_;
  // Closed before the event is raised, so a listener that asks for another dialog gets it opened
  // at once, ahead of those already queued.
  open_ = false;
  gameObject().SetActive(false);
  switch (answered.kind) {
    case Kind::Rate: {
      auto result = index == 0 ? RateResult::Rate : index == 1 ? RateResult::Later : RateResult::Decline;
      if (result == RateResult::Rate && !answered.link.empty()) Engine::Current().device().OpenURL(answered.link);
      onRateComplete.Invoke(result);
      break;
    }
    // Index 0 is the yes label, so the listener receives true for it and false for the no label.
    case Kind::YesNo: onDialogComplete.Invoke(index == 0); break;
    case Kind::Message: onMessageComplete.Invoke(); break;
  }
  // Checks open_ again because a listener may have opened a dialog during the event. The queue
  // then waits until that one is answered.
  if (!open_ && !queue_.empty()) {
    Request next = std::move(queue_.front());
    queue_.pop_front();
    Open(next);
  }
}

}  // namespace engine
