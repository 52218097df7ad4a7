// Page side of the files bench, through the modules the app ships.
import { EditorView } from '@codemirror/view';
import { createRef, useEffect, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { registerAccount } from '../../frontend_app/accounts/registration';
import { storeSignedIn } from '../../frontend_app/accounts/signIn';
import { useAuthStore } from '../../frontend_app/app/stores/authStore';
import { getStorageBackend } from '../../frontend_app/storage/storageBackend';
import { makeAttachmentPreview } from '../../frontend_app/workspace/files/filePreviews';
import { encryptAttachment, sealAttachment } from '../../frontend_app/crypto/attachmentSealing';
import { sha256Hex } from '../../frontend_app/crypto/digest';
import { vaultApi } from '../../frontend_app/storage/vaultApi';
import { sealAndUploadFile, uploadNodeFiles } from '../../frontend_app/workspace/files';
import { createEditorState } from '../../frontend_app/workspace/editor/core/operations';
import NoteEditor from '../../frontend_app/workspace/notes/editor/NoteEditor';
import { NotesModal } from '../../frontend_app/workspace/notes/NotesModal';
import { useNotesWindow } from '../../frontend_app/workspace/notes/useNotesWindow';
import { makeNodePicture } from '../../frontend_app/workspace/pictures/pictureCanvas';
import { storeNewMapVault } from '../../frontend_app/workspace/vaults/newVault';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));

let vaultId = '';
let masterKey = null;

async function prepare() {
  storeSignedIn(await registerAccount(`bench_${Date.now().toString(36)}`, 'correct horse battery staple', ''));
  const keys = useAuthStore.getState().sessionKeys;
  masterKey = keys.masterKey;
  vaultId = await storeNewMapVault(getStorageBackend('server'), keys, 'Files bench', { version: 'tree', root: { id: 'root', text: 'Files', children: [] } });
}

function randomFill(bytes) {
  for (let at = 0; at < bytes.length; at += 65536) crypto.getRandomValues(bytes.subarray(at, at + 65536));
  return bytes;
}

/** Seal + presigned upload + confirm of `mib` MiB, against raw AES-GCM over the same bytes. */
async function sealUpload(mib, runs) {
  const bytes = randomFill(new Uint8Array(mib * 1048576));
  const key = await crypto.subtle.importKey('raw', randomFill(new Uint8Array(32)), 'AES-GCM', false, ['encrypt']);
  const uploadMs = [];
  const rawMs = [];
  const sealMs = [];
  const transferMs = [];
  let progressReports = 0;
  let phases = [];
  for (let i = 0; i < runs; i++) {
    let started = performance.now();
    await crypto.subtle.encrypt({ name: 'AES-GCM', iv: randomFill(new Uint8Array(12)) }, key, bytes);
    rawMs.push(performance.now() - started);
    phases = [];
    started = performance.now();
    await sealAndUploadFile({ vaultId, bytes, name: 'large.bin', contentType: 'application/octet-stream' }, masterKey, (phase) =>
      phases.push(`${phase} at ${Math.round(performance.now() - started)} ms`),
    );
    uploadMs.push(performance.now() - started);
    progressReports = phases.length;

    started = performance.now();
    const sealed = await encryptAttachment(bytes, masterKey);
    sealMs.push(performance.now() - started);

    // The service's share: register, send and confirm bytes of the sealed size, unsealed.
    const plain = sealed.ciphertext;
    const checksum = await sha256Hex(plain);
    started = performance.now();
    const init = await vaultApi.initAttachment(vaultId, { name: 'bare.bin', content_type: 'application/octet-stream', size: plain.length, encryption_meta: sealed.encryptionMeta });
    const version = await vaultApi.uploadPresigned(init.upload_url, plain, { ...init.upload_headers, 'Content-Type': 'application/octet-stream' });
    await vaultApi.completeAttachment(vaultId, init.attachment_id, { version_id: version ?? '', checksum_sha256: checksum });
    transferMs.push(performance.now() - started);
  }
  const mbps = (ms) => bytes.length / 1e6 / (ms / 1000);
  return {
    runs,
    uploadMs: median(uploadMs),
    rawMs: median(rawMs),
    sealMs: median(sealMs),
    transferMs: median(transferMs),
    uploadMBps: mbps(median(uploadMs)),
    rawMBps: mbps(median(rawMs)),
    sealMBps: mbps(median(sealMs)),
    progressReports,
    phases: phases.join(' → '),
  };
}

/**
 * Each step of one sealed upload alone, timed apart: sealing, registering, hashing the sealed
 * bytes, sending them (to the service, and to a sink that only drains them) and confirming.
 */
async function uploadSteps(mib, runs, sinkUrl) {
  const bytes = randomFill(new Uint8Array(mib * 1048576));
  const steps = { seal: [], register: [], hash: [], send: [], sink: [], confirm: [] };
  for (let i = 0; i < runs; i++) {
    let started = performance.now();
    const sealed = await sealAttachment(bytes, masterKey);
    steps.seal.push(performance.now() - started);
    started = performance.now();
    const init = await vaultApi.initAttachment(vaultId, { name: 'steps.bin', content_type: 'application/octet-stream', size: sealed.ciphertext.length, encryption_meta: sealed.encryptionMeta });
    steps.register.push(performance.now() - started);
    started = performance.now();
    const checksum = await sha256Hex(sealed.ciphertext);
    steps.hash.push(performance.now() - started);
    started = performance.now();
    const version = await vaultApi.uploadPresigned(init.upload_url, sealed.ciphertext, { 'Content-Type': 'application/octet-stream' });
    steps.send.push(performance.now() - started);
    started = performance.now();
    await vaultApi.completeAttachment(vaultId, init.attachment_id, { version_id: version ?? '', checksum_sha256: checksum });
    steps.confirm.push(performance.now() - started);
    started = performance.now();
    await vaultApi.uploadPresigned(sinkUrl, sealed.ciphertext, { 'Content-Type': 'application/octet-stream' });
    steps.sink.push(performance.now() - started);
  }
  return Object.fromEntries(Object.entries(steps).map(([name, values]) => [name, median(values)]));
}

/** A file registered for upload; the runner sends its bytes from outside the browser. */
async function registerUpload(size) {
  const init = await vaultApi.initAttachment(vaultId, { name: 'native.bin', content_type: 'application/octet-stream', size, encryption_meta: {} });
  return init.upload_url;
}

async function photoJpeg() {
  const canvas = document.createElement('canvas');
  canvas.width = 4000;
  canvas.height = 3000;
  const context = canvas.getContext('2d');
  const gradient = context.createLinearGradient(0, 0, 4000, 3000);
  gradient.addColorStop(0, '#0ea5e9');
  gradient.addColorStop(1, '#f97316');
  context.fillStyle = gradient;
  context.fillRect(0, 0, 4000, 3000);
  // Detail that a photograph has, so the encoder has real work.
  for (let i = 0; i < 20000; i++) {
    context.fillStyle = `hsl(${i % 360} 70% ${30 + (i % 40)}%)`;
    context.fillRect((i * 7919) % 4000, (i * 104729) % 3000, 6 + (i % 30), 4 + (i % 20));
  }
  const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/jpeg', 0.9));
  return new File([blob], 'photo.jpg', { type: 'image/jpeg' });
}

/** Thumbnail, then the sealed upload of the file and its preview, as a picture dropped on a node. */
async function pictureRuns(runs) {
  const photo = await photoJpeg();
  const thumbnailMs = [];
  const uploadMs = [];
  const totalMs = [];
  const decodeMs = [];
  for (let i = 0; i < runs; i++) {
    // A new file each run, as each drop is: nothing decoded for an earlier one is reused.
    const file = new File([photo], photo.name, { type: photo.type });
    let started = performance.now();
    (await createImageBitmap(file)).close();
    decodeMs.push(performance.now() - started);
    started = performance.now();
    await makeNodePicture(file);
    const thumbnailDone = performance.now();
    await uploadNodeFiles({ vaultId, nodeId: 'root', files: [file], masterKey, makePreview: makeAttachmentPreview });
    const done = performance.now();
    thumbnailMs.push(thumbnailDone - started);
    uploadMs.push(done - thumbnailDone);
    totalMs.push(done - started);
  }
  return { bytes: photo.size, thumbnailMs: median(thumbnailMs), uploadMs: median(uploadMs), totalMs: median(totalMs), decodeMs: median(decodeMs) };
}

function megabyteNote() {
  const lines = [];
  let size = 0;
  for (let i = 0; size < 1048576; i++) {
    const line = i % 12 === 0 ? `## Section ${i}` : i % 5 === 0 ? `- [ ] task **${i}** with a [link](https://example.com/${i})` : `Line ${i}: some *emphasis*, \`code\` and plain words to fill the note.`;
    lines.push(line);
    size += line.length + 1;
  }
  return lines.join('\n');
}

/** Mount to an editable view, then the editor's own work per key (no frame), against a plain text area. */
async function notesRuns(runs) {
  const note = megabyteNote();
  const host = document.getElementById('root');
  const openMs = [];
  const keyMs = [];
  const textareaOpenMs = [];
  const textareaKeyMs = [];
  for (let i = 0; i < runs; i++) {
    const root = createRoot(host);
    const handle = createRef();
    let started = performance.now();
    flushSync(() =>
      root.render(<NoteEditor ref={handle} docKey={`n${i}`} initialValue={note} placeholder="" onChange={() => undefined} onEscape={() => undefined} resolveImageUrl={() => undefined} />),
    );
    host.querySelector('.cm-content').getBoundingClientRect();
    openMs.push(performance.now() - started);
    await nextFrame();
    const content = host.querySelector('.cm-content');
    for (let k = 0; k < 40; k++) {
      started = performance.now();
      handle.current.editSelection(() => 'a');
      content.getBoundingClientRect();
      keyMs.push(performance.now() - started);
    }
    root.unmount();

    const area = document.createElement('textarea');
    area.style.cssText = 'width: 800px; height: 600px';
    started = performance.now();
    area.value = note;
    host.append(area);
    area.focus();
    area.getBoundingClientRect();
    textareaOpenMs.push(performance.now() - started);
    for (let k = 0; k < 40; k++) {
      started = performance.now();
      area.setRangeText('a', area.selectionStart, area.selectionEnd, 'end');
      area.getBoundingClientRect();
      textareaKeyMs.push(performance.now() - started);
    }
    area.remove();
    await nextFrame();
  }
  return {
    openMs: median(openMs),
    keyMs: median(keyMs),
    keyP95: percentile(keyMs, 0.95),
    textareaOpenMs: median(textareaOpenMs),
    textareaKeyMs: median(textareaKeyMs),
  };
}

/**
 * Times each key from its input event to the end of the frame that shows it (a message posted from
 * the next animation frame runs after that frame's style, layout and paint). A character goes in
 * on its keypress, Backspace acts on its keydown; keys that only move the cursor are not timed.
 */
function startKeyProbe() {
  const samples = [];
  let start = 0;
  const untilFrameDone = () => {
    const at = start;
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => samples.push(performance.now() - at);
      channel.port2.postMessage(null);
    });
  };
  const onKeyDown = (event) => {
    if (event.key !== 'Backspace') return;
    start = event.timeStamp;
    untilFrameDone();
  };
  const onKeyPress = (event) => {
    start = event.timeStamp;
    untilFrameDone();
  };
  window.addEventListener('keydown', onKeyDown, true);
  window.addEventListener('keypress', onKeyPress, true);
  return () => {
    window.removeEventListener('keydown', onKeyDown, true);
    window.removeEventListener('keypress', onKeyPress, true);
    return samples;
  };
}

const noop = () => undefined;

/** The notes window as the map page has it: its state hook, autosave and the lazily loaded editor. */
function NotesWindowPage({ note }) {
  const stateRef = useRef(createEditorState({ id: 'root', text: 'Notes bench', children: [{ id: 'n1', text: 'Long note', children: [], notes: note }] }));
  const notes = useNotesWindow({
    stateRef,
    apply: (change) => {
      stateRef.current = change(stateRef.current);
    },
    showToast: noop,
    files: null,
    loadPreview: noop,
    forgetPreview: noop,
  });
  const [view, setView] = useState({ mode: 'write', detailsOpen: false });
  useEffect(() => notes.openNotes('n1'), []);
  if (!notes.nodeId) return null;
  return (
    <NotesModal
      nodeId="n1"
      nodeTitle="Long note"
      hasNote
      tags={[]}
      files={[]}
      previewAddresses={new Map()}
      canDeleteFiles={false}
      uploadBusy={false}
      dropHighlight={false}
      currentText={notes.currentText}
      renderHtml={() => ''}
      saveStatus={notes.saveStatus}
      view={view}
      onViewChange={setView}
      editorRef={notes.editor}
      resolveImageUrl={noop}
      onClose={notes.closeNotes}
      onDragOver={noop}
      onDragLeave={noop}
      onDrop={noop}
      onPaste={noop}
      onOpenFile={noop}
      onOpenFileId={noop}
      onDeleteFile={noop}
      onAddFiles={noop}
      onMarkdownAction={notes.runMarkdownAction}
      onTextChange={notes.onTextChange}
      onToggleTask={notes.toggleNoteTask}
      onDeleteNote={notes.deleteNotes}
    />
  );
}

let typing = null;

/**
 * Opens the notes window on the 1 MiB note, or a yardstick: a text area holding one line (what a
 * key costs to show on this machine at this moment), or a bare CodeMirror editor holding the same
 * note. Then starts timing keys.
 */
async function startTyping(kind) {
  const host = document.getElementById('root');
  if (kind === 'editor') {
    const root = createRoot(host);
    root.render(<NotesWindowPage note={megabyteNote()} />);
    while (!host.querySelector('.cm-content')) await nextFrame();
    typing = { stop: startKeyProbe(), remove: () => root.unmount() };
  } else if (kind === 'bare') {
    // CodeMirror's own floor: the same note in an editor with nothing of ours but line wrapping.
    const box = document.createElement('div');
    box.style.cssText = 'width: 800px; height: 600px';
    host.append(box);
    const view = new EditorView({ parent: box, doc: megabyteNote(), extensions: [EditorView.lineWrapping, EditorView.theme({ '&': { height: '100%' } })] });
    view.dispatch({ selection: { anchor: view.state.doc.length }, scrollIntoView: true });
    view.focus();
    typing = {
      stop: startKeyProbe(),
      remove: () => {
        view.destroy();
        box.remove();
      },
    };
  } else {
    const area = document.createElement('textarea');
    area.style.cssText = 'width: 800px; height: 600px';
    area.value = 'A short line.';
    host.append(area);
    area.focus();
    typing = { stop: startKeyProbe(), remove: () => area.remove() };
  }
  // What opening leaves for the next frames is done before the first key.
  await nextFrame();
  await new Promise((resolve) => setTimeout(resolve, 200));
}

/** Stops timing, closes what was typed into, and answers the times per key. */
async function stopTyping() {
  await nextFrame();
  await nextFrame();
  const samples = typing.stop();
  typing.remove();
  typing = null;
  return samples;
}

window.filesBench = { prepare, sealUpload, uploadSteps, registerUpload, pictureRuns, notesRuns, startTyping, stopTyping };
window.filesBenchReady = true;
