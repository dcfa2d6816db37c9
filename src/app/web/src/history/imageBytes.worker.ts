// Turns an image data URL into a Blob of its bytes away from the page's main thread; posts null
// for a URL that is not Base64 image data.
function imageBlob(url: string): Blob | null {
  const match = /^data:(image\/[\w.+-]+);base64,/.exec(url);
  if (!match) return null;
  const binary = atob(url.slice(match[0].length));
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return new Blob([bytes], { type: match[1] });
}

self.onmessage = (event: MessageEvent<string>) => {
  let blob: Blob | null;
  try {
    blob = imageBlob(event.data);
  } catch {
    blob = null;
  }
  self.postMessage(blob);
};
