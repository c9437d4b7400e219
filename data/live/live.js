// The live pages: each state the clock pushes is shown as it comes. The connection is
// opened again by itself when the clock went away and comes back.
"use strict";
(function () {
  const phaseTexts = {
    ready: "対局開始前",
    running: "対局中",
    paused: "一時停止中",
    timeover: "時間切れ",
    ended: "終局",
  };
  const phases = Object.keys(phaseTexts);

  function fill(root, name, text) {
    for (const el of root.querySelectorAll('[data-field="' + name + '"]'))
      if (el.textContent !== text) el.textContent = text;
  }

  function show(state) {
    const body = document.body;
    for (const p of phases) body.classList.toggle("phase-" + p, p === state.phase);
    body.classList.toggle("gote-left", state.senteOnLeft === false);
    fill(document, "title", state.title);
    if (state.title) document.title = state.title + " - くれない";
    fill(document, "phaseText", phaseTexts[state.phase] || "");
    fill(document, "tesuText", state.tesuText);
    fill(document, "mainTime", state.mainTime);
    fill(document, "controlCaption", state.controlCaption);
    fill(document, "controlValue", state.controlValue);
    fill(document, "controlText", state.controlText || "");
    const counted = state.mode === "byoyomi" || state.mode === "kouryo";
    for (const el of document.querySelectorAll(".side[data-side]")) {
      const s = state.sides[Number(el.dataset.side)];
      if (!s) continue;
      fill(el, "caption", s.caption);
      fill(el, "figures", s.figures);
      fill(el, "usedLine", s.usedLine);
      // 秒読み marked where the main time is spent; the units of 考慮時間 left.
      const reading = counted && s.underLimit;
      fill(el, "byoyomi", reading ? "秒読み" : "");
      el.classList.toggle("byoyomi-now", reading);
      fill(el, "units", s.unitsLeft >= 0 ? "考慮" + s.unitsLeft + "回" : "");
      let turn = "";
      if (s.toMove) turn = state.phase === "timeover" || state.phase === "ended" ? "時間切れ" : "手番";
      fill(el, "turn", turn);
      el.classList.toggle("to-move", s.toMove);
      el.classList.toggle("under-limit", s.underLimit);
      el.style.setProperty("--panel", s.panel);
      el.style.setProperty("--numbers", s.numbers);
    }
  }

  // The clock's voice, for pages opened with ?sound=1 (a stream's browser source): the
  // clock sends {"sound":"start","id","rate","at"} as a text's first samples go to its
  // sound device ("at", milliseconds since 1970), then each block of samples as a binary
  // message (16-bit little-endian mono), then {"sound":"end"}. The page plays them back to
  // back, a little behind, so that blocks arriving unevenly still join without gaps.
  const lead = 0.02;
  const heard = [];
  window.kurenaiSound = { heard: heard };
  let audio = null;
  let current = null;
  let next = 0;

  function wallTimeOf(contextTime) {
    const stamp = audio.getOutputTimestamp ? audio.getOutputTimestamp() : null;
    if (stamp && stamp.performanceTime > 0)
      return performance.timeOrigin + stamp.performanceTime + (contextTime - stamp.contextTime) * 1000;
    return Date.now() + (contextTime - audio.currentTime + (audio.outputLatency || audio.baseLatency || 0)) * 1000;
  }

  function soundMessage(message) {
    if (message.sound === "start") {
      if (!audio) audio = new AudioContext();
      if (audio.state === "suspended") audio.resume();
      current = { id: message.id, rate: message.rate, clockAt: message.at, receivedAt: Date.now(), startAt: null,
                  latency: audio.outputLatency || audio.baseLatency || 0, samples: 0, ended: false };
      heard.push(current);
    } else if (message.sound === "end" && current) {
      current.ended = true;
      current = null;
    }
  }

  function soundBlock(data) {
    if (!current || !audio) return;
    const pcm = new Int16Array(data);
    if (pcm.length === 0) return;
    const buffer = audio.createBuffer(1, pcm.length, current.rate);
    const channel = buffer.getChannelData(0);
    for (let i = 0; i < pcm.length; i++) channel[i] = pcm[i] / 32768;
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    const at = Math.max(next, audio.currentTime + lead);
    if (current.startAt === null) current.startAt = wallTimeOf(at);
    source.start(at);
    next = at + buffer.duration;
    current.samples += pcm.length;
  }

  function setOnline(online) {
    document.body.classList.toggle("offline", !online);
    // What was under way is not known while the clock cannot be reached: the header does
    // not go on saying 対局中. The next state says what is.
    if (!online) fill(document, "phaseText", "接続待ち");
  }

  // After each failed attempt the page waits twice as long, up to 15 s, and a little
  // more or less at random: many pages of a clock that is gone or refuses them must not
  // keep it busy, nor all come back in the same second.
  let failures = 0;

  function retryDelay() {
    const base = Math.min(15000, 1000 * Math.pow(2, failures));
    failures += 1;
    return base * (0.8 + 0.4 * Math.random());
  }

  function connect() {
    const scheme = location.protocol === "https:" ? "wss://" : "ws://";
    const ws = new WebSocket(scheme + location.host + "/push" + location.search);
    ws.binaryType = "arraybuffer";
    ws.onopen = function () { setOnline(true); };
    ws.onmessage = function (event) {
      failures = 0;
      if (typeof event.data !== "string") {
        soundBlock(event.data);
        return;
      }
      try {
        const message = JSON.parse(event.data);
        if (message.sound) {
          soundMessage(message);
          return;
        }
        show(message);
        setOnline(true);
      } catch (e) {
        // A message that is not a state is ignored.
      }
    };
    ws.onclose = function () {
      setOnline(false);
      setTimeout(connect, retryDelay());
    };
  }
  connect();
})();
