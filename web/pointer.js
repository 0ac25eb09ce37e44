// pointer.js -- the game's mouse on the page: the motion of a held pointer, the mouse's buttons,
// the wheel, and a finger on the screen, handed to the game each time it reads its mouse
'use strict';
(function () {
  // The game moves its cursor by the motion it reads and keeps it within its picture, from the
  // middle, where each game starts it: followed here, so that a finger's place can be turned
  // into the motion that brings the cursor under it.
  function Follow(at, by, limit) {
    return Math.min(Math.max(at + by, 0), limit);
  }

  // stage: the element whose events are the game's; screen: where a page point falls in the
  // frame (screen.js).
  function MakePointer(stage, screen) {
    let live = false;
    let width = 1024;
    let height = 768;
    let cursor = {x: 0, y: 0};
    let motion = {x: 0, y: 0};
    let wheel = 0;
    // Buttons held now, and those pressed since the last read: a click or a tap shorter than a
    // frame still reaches the game, as a key does.
    let held = 0;
    let pressed = 0;
    // The finger that steers (its pointerId) and where it is in the frame's pixels.
    let finger = null;

    const BUTTON_BITS = [1, 4, 2, 8]; // left, middle, right, back: rgbButtons' order
    function Ours(event) {
      return live && (document.pointerLockElement || stage.contains(event.target));
    }
    document.addEventListener('mousemove', (event) => {
      if (!Ours(event) || finger)
        return;
      motion.x += event.movementX;
      motion.y += event.movementY;
    });
    document.addEventListener('mousedown', (event) => {
      if (!Ours(event))
        return;
      const bit = BUTTON_BITS[event.button] || 0;
      held |= bit;
      pressed |= bit;
    });
    // A button let go counts wherever it is let go.
    document.addEventListener('mouseup', (event) => {
      held &= ~(BUTTON_BITS[event.button] || 0);
    });
    document.addEventListener('wheel', (event) => {
      if (!Ours(event))
        return;
      event.preventDefault();
      // Away from the player is positive, 120 a notch, as Windows counts it.
      if (event.deltaY)
        wheel += event.deltaY < 0 ? 120 : -120;
    }, {passive: false});

    function Finger(at) {
      const point = screen.FramePoint(at.clientX, at.clientY);
      finger.x = Math.min(Math.max(Math.floor(point.x), 0), width);
      finger.y = Math.min(Math.max(Math.floor(point.y), 0), height);
    }
    function Down(id, at) {
      if (finger)
        return;
      finger = {id, x: 0, y: 0};
      Finger(at);
      held |= 1;
      pressed |= 1;
    }
    function Moved(id, at) {
      if (finger && id === finger.id)
        Finger(at);
    }
    function Lifted(id, at) {
      if (!finger || id !== finger.id)
        return;
      Finger(at);
      finger.lifted = true;
      held &= ~1;
    }
    // A finger through the touch events where there are any (every phone's browser), else
    // through the pointer's (a pen, a touch screen without them). Taken, a touch neither scrolls
    // nor zooms the page nor makes up mouse events.
    if ('ontouchstart' in window) {
      const Each = (handle) => (event) => {
        if (!live)
          return;
        event.preventDefault();
        for (const touch of event.changedTouches)
          handle(touch.identifier, touch);
      };
      stage.addEventListener('touchstart', Each(Down), {passive: false});
      stage.addEventListener('touchmove', Each(Moved), {passive: false});
      stage.addEventListener('touchend', Each(Lifted), {passive: false});
      stage.addEventListener('touchcancel', Each(Lifted), {passive: false});
    } else {
      const Pointer = (handle) => (event) => {
        if (event.pointerType === 'mouse' || !live)
          return;
        event.preventDefault();
        handle(event.pointerId, event);
      };
      stage.addEventListener('pointerdown', Pointer(Down));
      stage.addEventListener('pointermove', Pointer(Moved));
      stage.addEventListener('pointerup', Pointer(Lifted));
      stage.addEventListener('pointercancel', Pointer(Lifted));
    }

    return {
      // A new game: its cursor in the middle of its picture, nothing held.
      Start(frameWidth, frameHeight) {
        width = frameWidth;
        height = frameHeight;
        cursor = {x: width / 2, y: height / 2};
        motion = {x: 0, y: 0};
        wheel = 0;
        held = pressed = 0;
        finger = null;
        live = true;
      },
      Stop() {
        live = false;
        held = pressed = 0;
        finger = null;
      },
      // What the game reads: the motion since the last read, the wheel, the buttons.
      take() {
        let x = Math.trunc(motion.x);
        let y = Math.trunc(motion.y);
        motion.x -= x;
        motion.y -= y;
        if (finger) {
          x = finger.x - cursor.x;
          y = finger.y - cursor.y;
          if (finger.lifted)
            finger = null;
        }
        cursor.x = Follow(cursor.x, x, width);
        cursor.y = Follow(cursor.y, y, height);
        const read = {x, y, wheel, buttons: held | pressed};
        wheel = 0;
        pressed = 0;
        return read;
      },
    };
  }

  window.zafPointer = {MakePointer};
})();
