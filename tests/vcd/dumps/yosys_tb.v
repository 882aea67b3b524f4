`timescale 1ns/1ns
module tb;
  reg clk = 0;
  reg din = 0;
  wire dout;
  wire [3:0] taps;
  shreg dut(.clk(clk), .din(din), .dout(dout), .taps(taps));
  always #5 clk = ~clk;
  integer k;
  initial begin
    $dumpfile(`DUMP_FILE);
    $dumpvars(0, tb);
    for (k = 0; k < 24; k = k + 1) begin
      @(negedge clk) din = (k % 3 == 0) ^ (k % 5 == 1);
    end
    $finish;
  end
endmodule
