// Drives the example design for 1200 clock cycles of 10 ns and dumps every
// signal of the design. The clock starts low and rises at 5 ns, 15 ns, ...;
// cycle c's inputs are set at 10 * c ns (on the falling edge before) and
// sampled by the rising edge at 10 * c + 5 ns:
//  - reset is high for cycles 0 to 2;
//  - enable is low for cycles 0 to 4, and then in every cycle c whose
//    c mod 64 is 40 to 43 (four cycles low in every 64).
`timescale 1ns / 1ps
module counter_tb;
  reg clk = 1'b0;
  reg reset = 1'b1;
  reg enable = 1'b0;
  wire [7:0] count;
  wire [1:0] state;
  wire done;
  integer cycle;

  counter dut (
      .clk(clk),
      .reset(reset),
      .enable(enable),
      .count(count),
      .state(state),
      .done(done)
  );

  always #5 clk = ~clk;

  initial begin
    $dumpfile(`DUMP_FILE);
    $dumpvars(0, dut);
    for (cycle = 0; cycle < 1200; cycle = cycle + 1) begin
      reset  = (cycle < 3);
      enable = !(cycle < 5 || (cycle % 64 >= 40 && cycle % 64 < 44));
      @(negedge clk);
    end
    $finish;
  end
endmodule
