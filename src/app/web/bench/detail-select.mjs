// Measures the detail panel and selection mode with 5,000 clips in Chromium: long tasks (over
// 50 ms) and main-thread CPU time while the detail of a 1 MB text and of a 4K image opens
// (and the image viewer on it), and while 1,000 rows are chosen one click at a time.
// Run by hand after a build: node bench/detail-select.mjs (from src/app/web); it serves the
// page from TAVRINEL_WEB_DIST_DIR, by default the default build folder's copy.
import { mainThreadCpuClock, startBench, twoFrames } from './pageBench.mjs';
import { rgbPngDataUrl } from './png.mjs';

const CLIP_COUNT = 5000;
const CHOSEN_ROWS = 1000;
const ROUNDS = Number(process.env.ROUNDS ?? 3);

/** A 3840 x 2160 RGB PNG: gradients with a noisy band, a few MB like a real screenshot. */
function fourKPng() {
  const width = 3840;
  const height = 2160;
  const raw = Buffer.alloc((width * 3 + 1) * height);
  let seed = 1;
  for (let y = 0; y < height; y += 1) {
    const row = y * (width * 3 + 1);
    for (let x = 0; x < width; x += 1) {
      const at = row + 1 + x * 3;
      seed = (seed * 1103515245 + 12345) & 0x7fffffff;
      const noise = y % 400 < 80 ? seed & 0x3f : 0;
      raw[at] = (x * 255) / width + noise;
      raw[at + 1] = (y * 255) / height;
      raw[at + 2] = 128 + noise;
    }
  }
  return rgbPngDataUrl(width, height, raw, 6);
}

const IMAGE_URL = fourKPng();
const BIG_TEXT = Array.from({ length: 16384 }, (_, line) => `line ${line}: ${'lorem ipsum dolor sit amet '.repeat(2)}`)
  .join('\n')
  .slice(0, 1048576);

const bench = await startBench({
  routes: {
    '/bench-image': { type: 'text/plain', body: IMAGE_URL },
    '/bench-text': { type: 'text/plain; charset=utf-8', body: BIG_TEXT },
  },
});

/** Run in the page: the clips, their details (the big contents once fetched) and list_clips. */
function installBench(count) {
  const clips = Array.from({ length: count }, (_, index) => ({
    id: count - index,
    contentType: index === 1 ? 'image' : index % 7 === 3 ? 'url' : 'text',
    textPreview: `Clip ${count - index}: the quick brown fox jumps over the lazy dog`,
    isFavorite: index % 13 === 0,
    isLocked: false,
    createdAt: '2026-03-05 15:07:09',
    copiedFromApp: null,
    copiedFromAppIcon: null,
  }));
  const detail = (id) => {
    const row = clips.find((clip) => clip.id === id);
    const big = window.__bigContent ?? {};
    return {
      ...row,
      sourceId: null,
      fullText: row.contentType === 'image' ? null : id === count ? big.text : row.textPreview,
      richTextHtml: null,
      imageDataUrl: row.contentType === 'image' ? big.image : null,
      imageWidth: row.contentType === 'image' ? 3840 : null,
      imageHeight: row.contentType === 'image' ? 2160 : null,
      byteSize: id === count ? 1048576 : 64,
    };
  };
  window.__benchHandlers = {
    get_clip_detail: (args) => detail(args.id),
    list_clips: () => clips.map((clip) => ({ ...clip })),
  };
}

async function measureRound() {
  const { context, page, cdp } = await bench.newPage({
    viewport: { width: 1020, height: 680 },
    totalClips: CLIP_COUNT,
    install: installBench,
  });
  const cpuSeconds = await mainThreadCpuClock(cdp);
  await page.goto(bench.pageUrl);
  await page.waitForFunction(
    (n) => document.querySelector('.list-count')?.textContent === `${n} of ${n} shown`,
    CLIP_COUNT,
  );
  // The big contents come over the network before any measuring, as the host's reply would.
  await page.evaluate(async () => {
    const [text, image] = await Promise.all(
      ['/bench-text', '/bench-image'].map((url) => fetch(url).then((r) => r.text())),
    );
    window.__bigContent = { text, image };
  });
  await page.evaluate(twoFrames);

  const results = [];
  const phase = async (label, action) => {
    await page.evaluate(() => {
      window.__phaseStart = performance.now();
    });
    const cpuBefore = await cpuSeconds();
    await action();
    await page.evaluate(twoFrames);
    const tasks = await page.evaluate(() => window.__longTasks.filter((task) => task.start >= window.__phaseStart));
    results.push({
      phase: label,
      longTasks: tasks.length,
      maxMs: Math.round(Math.max(0, ...tasks.map((task) => task.duration))),
      cpuMs: ((await cpuSeconds()) - cpuBefore) * 1000,
    });
  };

  await phase('open the detail of a 1 MB text (cut preview)', async () => {
    await page.click(`[data-clip-row="${CLIP_COUNT - 2}"] .preview-cell`);
    await page.waitForSelector('.detail-preview .long-text');
    await page.click(`[data-clip-row="${CLIP_COUNT}"] .preview-cell`);
    await page.waitForFunction(
      () => document.querySelector('.load-full')?.textContent === 'Load full preview (1024 KB)',
    );
  });
  await phase('load the full preview of the 1 MB text', async () => {
    await page.click('.load-full');
    await page.waitForFunction(() => document.querySelector('.load-full')?.textContent === 'Show less');
  });
  await phase('open the detail of a 4K image', async () => {
    await page.click(`[data-clip-row="${CLIP_COUNT - 1}"] .preview-cell`);
    await page.waitForFunction(() => document.querySelector('.image-preview-button img')?.naturalWidth === 3840);
  });
  await phase('open the image viewer on the 4K image and zoom 5 steps', async () => {
    await page.click('.image-preview-button');
    await page.waitForFunction(() => document.querySelector('.zoom-image')?.naturalWidth === 3840);
    const box = await page.$eval('.zoom-surface', (surface) => {
      const rect = surface.getBoundingClientRect();
      return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
    });
    await page.mouse.move(box.x, box.y);
    for (let step = 0; step < 5; step += 1) await page.mouse.wheel(0, -100);
    await page.keyboard.press('Escape');
  });
  await phase(`choose ${CHOSEN_ROWS} rows one click at a time`, async () => {
    const first = await page.$eval(`[data-clip-row="${CLIP_COUNT}"] .preview-cell`, (cell) => {
      const rect = cell.getBoundingClientRect();
      return { x: rect.left + 20, y: rect.top + rect.height / 2 };
    });
    await page.mouse.move(first.x, first.y);
    await page.mouse.down();
    await page.waitForSelector('.bulk-action-bar');
    await page.mouse.up();
    await page.evaluate(async (rows) => {
      const scroller = document.querySelector('.table-scroll');
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      for (let index = 1; index < rows; index += 1) {
        const id = 5000 - index;
        let row = document.querySelector(`[data-clip-row="${id}"] .preview-cell`);
        if (!row) {
          scroller.scrollTop = index * 35;
          await frame();
          await frame();
          row = document.querySelector(`[data-clip-row="${id}"] .preview-cell`);
        }
        // A click as a mouse makes it: press, release, click.
        const options = { bubbles: true, pointerType: 'mouse', button: 0 };
        row.dispatchEvent(new PointerEvent('pointerdown', options));
        row.dispatchEvent(new PointerEvent('pointerup', options));
        row.click();
        await frame();
      }
    }, CHOSEN_ROWS);
    await page.waitForFunction(
      (n) => document.querySelector('.bulk-count')?.textContent === `${n} selected`,
      CHOSEN_ROWS,
    );
  });
  await phase(`Select All (${CLIP_COUNT} rows) and star them`, async () => {
    await page.click('.bulk-action-bar button:text-is("Select All")');
    await page.waitForFunction(
      (n) => document.querySelector('.bulk-count')?.textContent === `${n} selected`,
      CLIP_COUNT,
    );
    await page.click('.bulk-action-bar >> role=button[name="Favorite"s]');
    await page.waitForSelector('.success-banner');
  });
  await context.close();
  return results;
}

try {
  const rounds = [];
  for (let round = 0; round < ROUNDS; round += 1) rounds.push(await measureRound());
  console.log(`${CLIP_COUNT} clips, ${ROUNDS} page loads; long tasks are tasks over 50 ms`);
  console.table(
    rounds[0].map((row, index) => ({
      phase: row.phase,
      'long tasks (all rounds)': rounds.reduce((sum, round) => sum + round[index].longTasks, 0),
      'longest ms': Math.max(...rounds.map((round) => round[index].maxMs)),
      'least CPU ms': Math.round(Math.min(...rounds.map((round) => round[index].cpuMs))),
    })),
  );
} finally {
  await bench.close();
}
