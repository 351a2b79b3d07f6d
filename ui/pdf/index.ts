// The PDF floor's one entry: what the rooms above may use of it.
export * from './icerikYuruyucusu';
