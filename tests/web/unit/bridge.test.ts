// Replies checked at the bridge: the backend's own replies pass through unchanged, and a reply of
// the wrong shape rejects the call with a text that names the command and the wrong part.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, describe, expect, it } from 'vitest';
import {
  approveMobileSyncRequest,
  exportHistoryArchive,
  getBackendStatus,
  getClipDetail,
  getDesktopSettings,
  listClips,
  pasteClip,
  setFavorite,
} from '../../../src/app/web/src/host/commands';
import { appVersion, openFileDialog } from '../../../src/app/web/src/host/framework';

const FIXTURE_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../data/page_records');

function fixture(name: string): unknown {
  return JSON.parse(readFileSync(path.join(FIXTURE_DIR, name), 'utf8'));
}

/** A bridge whose every call resolves with `reply`. */
function replyWith(reply: unknown) {
  window.__tavrinelBridge = {
    windowLabel: 'main',
    invoke: () => Promise.resolve(reply),
    listen: () => Promise.resolve(1),
    unlisten: () => Promise.resolve(),
  };
}

afterEach(() => {
  delete window.__tavrinelBridge;
});

const listQuery = { search: null, limit: 200, startDate: null, endDate: null };
const openOptions = { title: 'Open', multiple: false, directory: false, filters: [] };
const rows = () => fixture('list_clips.json') as Record<string, unknown>[];
const settings = () => fixture('desktop_settings.json') as Record<string, unknown>;

describe('a reply of the right shape', () => {
  it.each([
    ['list_clips', () => listClips(listQuery), fixture('list_clips.json')],
    ['an empty list_clips', () => listClips(listQuery), []],
    ['get_clip_detail', () => getClipDetail(1), fixture('clip_detail_text.json')],
    ['an image get_clip_detail', () => getClipDetail(1), fixture('clip_detail_image.json')],
    ['a locked get_clip_detail', () => getClipDetail(1), fixture('clip_detail_locked.json')],
    ['a cut get_clip_detail', () => getClipDetail(1), fixture('clip_detail_cut.json')],
    ['get_backend_status', () => getBackendStatus(), fixture('backend_status.json')],
    ['get_desktop_settings', () => getDesktopSettings(), fixture('desktop_settings.json')],
    ['set_favorite', () => setFavorite(1, true), null],
    ['paste_clip', () => pasteClip(1, false, false), 'Clip pasted into the previous app.'],
    ['a row with a key the page does not read', () => listClips(listQuery), [{ ...rows()[0], extra: 1 }]],
    ['a cancelled open dialog', () => openFileDialog(openOptions), null],
    ['an open dialog with two paths', () => openFileDialog(openOptions), ['/a.json', '/b.json']],
  ] as const)('%s resolves with the reply as sent', async (_name, call, reply) => {
    replyWith(reply);
    await expect(call()).resolves.toBe(reply);
  });
});

describe('a reply of the wrong shape', () => {
  const sync = {
    running: true,
    address: '127.0.0.1',
    port: 9876,
    qrSvg: '',
    connectedClients: 0,
    pairingUri: 'tavrinel://pair',
    pendingApprovals: [{ deviceId: 'a', deviceName: 'Phone' }],
  };
  const statusWithoutTotal = { ...(fixture('backend_status.json') as Record<string, unknown>), totalClips: undefined };
  it.each([
    {
      command: 'list_clips',
      call: () => listClips(listQuery),
      reply: { clips: rows() },
      fault: 'reply should be a list, not an object',
    },
    {
      command: 'list_clips',
      call: () => listClips(listQuery),
      reply: [rows()[0], { ...rows()[1], isFavorite: 'yes' }],
      fault: 'reply[1].isFavorite should be true or false, not "yes"',
    },
    {
      command: 'list_clips',
      call: () => listClips(listQuery),
      reply: [{ ...rows()[0], contentType: 'html' }],
      fault: 'reply[0].contentType should be one of "text", "url", "image", not "html"',
    },
    {
      command: 'get_clip_detail',
      call: () => getClipDetail(1),
      reply: null,
      fault: 'reply should be an object, not null',
    },
    {
      command: 'get_clip_detail',
      call: () => getClipDetail(1),
      reply: { ...(fixture('clip_detail_text.json') as object), fullText: 42 },
      fault: 'reply.fullText should be a text or null, not 42',
    },
    {
      command: 'get_clip_detail',
      call: () => getClipDetail(1),
      reply: { ...(fixture('clip_detail_cut.json') as object), fullTextLength: '15000' },
      fault: 'reply.fullTextLength should be a number, not "15000"',
    },
    {
      command: 'get_backend_status',
      call: () => getBackendStatus(),
      reply: statusWithoutTotal,
      fault: 'reply.totalClips should be a number, not no value',
    },
    {
      command: 'get_desktop_settings',
      call: () => getDesktopSettings(),
      reply: { ...settings(), textInsertionMode: 'typing' },
      fault: 'reply.textInsertionMode should be one of "clipboardPaste", "directTyping", not "typing"',
    },
    {
      command: 'approve_mobile_sync_request',
      call: () => approveMobileSyncRequest('a'),
      reply: sync,
      fault: 'reply.pendingApprovals[0].peerAddress should be a text, not no value',
    },
    {
      command: 'export_history_archive',
      call: () => exportHistoryArchive('/tmp/backup.json'),
      reply: { exportedCount: 3, destinationPath: ['/tmp/backup.json'], message: 'Exported 3 clips.' },
      fault: 'reply.destinationPath should be a text, not a list',
    },
    {
      command: 'paste_clip',
      call: () => pasteClip(1, false, false),
      reply: { text: 'pasted' },
      fault: 'reply should be a text, not an object',
    },
    { command: 'set_favorite', call: () => setFavorite(1, true), reply: true, fault: 'reply should be null, not true' },
    { command: 'builtin:app.version', call: () => appVersion(), reply: 21, fault: 'reply should be a text, not 21' },
    {
      command: 'builtin:dialog.open',
      call: () => openFileDialog(openOptions),
      reply: ['/a.json', 2],
      fault: 'reply should be a text or a list or null, not a list',
    },
    {
      command: 'paste_clip',
      call: () => pasteClip(1, false, false),
      reply: undefined,
      fault: 'reply should be a text, not no value',
    },
  ])('$command: $fault', async ({ command, call, reply, fault }) => {
    replyWith(reply);
    await expect(call()).rejects.toThrow(`The backend's reply to ${command} has the wrong shape: ${fault}.`);
  });

  it('names a long text by its length, not by its content', async () => {
    replyWith([{ ...rows()[0], id: 'x'.repeat(5000) }]);
    await expect(listClips(listQuery)).rejects.toThrow(
      "The backend's reply to list_clips has the wrong shape: reply[0].id should be a number, not a text of 5000 characters.",
    );
  });
});
